// Which desktop points a double-click's second press may fall on and still
// aim at the dog the user saw at the first press.

#include "platform/SeenOutline.h"
#include "sdl/SdlPtr.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace {

// 4 x 3, opaque where the pattern has '#' (any alpha counts, as in the
// window's shape):  .##.
//                   #..#
//                   .#..
SdlSurfacePtr patternFrame()
{
    // Returned to the caller, who owns it. Clearing to alpha 0 first makes every pixel the pattern
    // leaves out transparent.
    SdlSurfacePtr frame(SDL_CreateSurface(4, 3, SDL_PIXELFORMAT_RGBA32));
    SDL_ClearSurface(frame.get(), 0, 0, 0, 0);
    const char* rows[] = {".##.", "#..#", ".#.."};
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            if (rows[y][x] == '#') {
                // The faintest alpha still shows, and still takes presses.
                SDL_WriteSurfacePixel(frame.get(), x, y, 200, 40, 40, x == 3 ? 1 : 255);
            }
        }
    }
    return frame;
}

// One desktop point and the expected answer for the pattern shown at (100, 50). The picture covers
// 4 * factor by 3 * factor desktop pixels: x 100 to 103 and y 50 to 52 at factor 1, x 100 to 107
// and y 50 to 55 at factor 2.
struct PointCase {
    const char* label;
    int factor;
    int x, y; // the desktop point; the frame's top-left corner is at (100, 50)
    bool held;
};

// At factor 2 a point maps back to the frame by halving its distance from the corner. (105, 51) is
// 5 right and 1 down, so frame pixel (2, 0), which is opaque; (104, 53) gives (2, 1), a hole;
// (102, 56) gives row 3, past the last one. With INT_MIN, subtracting the corner no longer fits in
// an int.
const PointCase pointCases[] = {
    {"an opaque pixel", 1, 101, 50, true},
    {"a faint one at the right edge", 1, 103, 51, true},
    {"a transparent pixel inside the frame", 1, 102, 51, false},
    {"a transparent corner", 1, 100, 50, false},
    {"just right of the frame", 1, 104, 51, false},
    {"just below the frame", 1, 101, 53, false},
    {"left of the frame", 1, 99, 51, false},
    {"above the frame", 1, 101, 49, false},
    {"far away, where a narrower sum would wrap", 1, INT_MIN, INT_MIN, false},
    {"far away the other way", 1, INT_MAX, INT_MAX, false},
    {"twice as large: the square of an opaque pixel", 2, 103, 51, true},
    {"twice as large: its last screen pixel", 2, 105, 51, true},
    {"twice as large: a transparent pixel's square", 2, 104, 53, false},
    {"twice as large: below the enlarged frame", 2, 102, 56, false},
    {"twice as large: the last row's opaque pixel", 2, 103, 55, true},
};

TEST(SeenOutlineTest, HoldsTheOpaquePixelsWhereTheyWereShown)
{
    const SdlSurfacePtr frame = patternFrame();
    ASSERT_TRUE(frame);
    for (const PointCase& c : pointCases) {
        SCOPED_TRACE(c.label);
        // A new outline for each case, since pictures add up and one left from an earlier case
        // could hold the point.
        SeenOutline outline;
        outline.add(frame.get(), 100, 50, c.factor);
        EXPECT_EQ(outline.holds(c.x, c.y), c.held) << c.x << ", " << c.y;
    }
}

TEST(SeenOutlineTest, AColourKeyIsTransparent)
{
    // This format has no alpha channel, so the colour key alone can make a pixel transparent.
    SdlSurfacePtr frame(SDL_CreateSurface(2, 1, SDL_PIXELFORMAT_XRGB8888));
    ASSERT_TRUE(frame);
    SDL_WriteSurfacePixel(frame.get(), 0, 0, 255, 0, 255, 255);
    SDL_WriteSurfacePixel(frame.get(), 1, 0, 10, 120, 10, 255);
    // The key must be mapped through this surface's own format to match the magenta stored at (0,
    // 0).
    SDL_SetSurfaceColorKey(frame.get(), true, SDL_MapSurfaceRGB(frame.get(), 255, 0, 255));
    SeenOutline outline;
    outline.add(frame.get(), 0, 0, 1);
    EXPECT_FALSE(outline.holds(0, 0));
    EXPECT_TRUE(outline.holds(1, 0));
}

TEST(SeenOutlineTest, TwoPicturesHoldWhatEitherShowed)
{
    // The frame before a change and the one after it, 3 px further right.
    const SdlSurfacePtr frame = patternFrame();
    ASSERT_TRUE(frame);
    SeenOutline outline;
    outline.add(frame.get(), 100, 50, 1);
    // The second picture covers x 103 to 106. Point (103, 51) is the first one's faint column 3
    // and the second one's column 0, while (102, 51) is the first one's hole and still left of the
    // second.
    outline.add(frame.get(), 103, 50, 1);
    EXPECT_TRUE(outline.holds(101, 50)) << "only the first";
    EXPECT_TRUE(outline.holds(105, 50)) << "only the second";
    EXPECT_TRUE(outline.holds(103, 51)) << "both";
    EXPECT_FALSE(outline.holds(102, 51)) << "neither";
    EXPECT_FALSE(outline.holds(107, 50)) << "beyond both";
}

TEST(SeenOutlineTest, BoundsHoldEveryPictureAsShown)
{
    const SdlSurfacePtr frame = patternFrame();
    ASSERT_TRUE(frame);
    SeenOutline outline;
    SDL_Rect bounds = outline.bounds();
    // With no picture added the rectangle has to be empty, not merely placed at the origin.
    EXPECT_TRUE(SDL_RectEmpty(&bounds)) << "no picture, no bounds";
    outline.add(frame.get(), 100, 50, 2);
    bounds = outline.bounds();
    EXPECT_EQ((std::vector<int>{bounds.x, bounds.y, bounds.w, bounds.h}), (std::vector<int>{100, 50, 8, 6}));
    // The new picture spans x 90 to 93 and y 53 to 55, the enlarged one x 100 to 107 and y 50 to
    // 55. Their union starts at (90, 50) and is 18 wide and 6 high; it also takes in the gap
    // between them, so a point within the bounds need not be held.
    outline.add(frame.get(), 90, 53, 1);
    bounds = outline.bounds();
    EXPECT_EQ((std::vector<int>{bounds.x, bounds.y, bounds.w, bounds.h}), (std::vector<int>{90, 50, 18, 6}));
}

TEST(SeenOutlineTest, AWidenedShapeTakesWhatWasSeenInsideTheWindow)
{
    // The pattern was seen at (100, 50); the window is 4 x 3 at (101, 51)
    // now, showing one faint pixel at its top-left corner.
    const SdlSurfacePtr frame = patternFrame();
    ASSERT_TRUE(frame);
    SeenOutline outline;
    outline.add(frame.get(), 100, 50, 1);
    SdlSurfacePtr shape(SDL_CreateSurface(4, 3, SDL_PIXELFORMAT_ABGR8888));
    ASSERT_TRUE(shape);
    SDL_ClearSurface(shape.get(), 0, 0, 0, 0);
    SDL_WriteSurfacePixel(shape.get(), 0, 0, 9, 9, 9, 7);
    // Window pixel (x, y) lies at desktop (101 + x, 51 + y), which is pattern pixel (x + 1, y +
    // 1). So (2, 0) meets the faint pixel (3, 1) and still comes out fully opaque, (0, 1) meets
    // (1, 2), (1, 0) meets the hole (2, 1), and (3, 2) falls outside the pattern.
    const SdlSurfacePtr widened = outline.widen(shape.get(), 101, 51);
    ASSERT_TRUE(widened);
    ASSERT_EQ(widened->w, 4);
    ASSERT_EQ(widened->h, 3);

    struct Case {
        const char* label;
        int x, y; // in the window
        Uint8 alpha;
    };
    const Case cases[] = {
        {"the shape's own pixel keeps its alpha", 0, 0, 7},
        {"seen, and inside the window", 2, 0, SDL_ALPHA_OPAQUE},
        {"seen on the pattern's last row", 0, 1, SDL_ALPHA_OPAQUE},
        {"neither seen nor shown", 1, 0, 0},
        {"below what was seen", 3, 2, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Uint8 r = 0, g = 0, b = 0, a = 0;
        ASSERT_TRUE(SDL_ReadSurfacePixel(widened.get(), c.x, c.y, &r, &g, &b, &a));
        EXPECT_EQ(a, c.alpha);
    }
    EXPECT_EQ(outline.widen(nullptr, 0, 0), nullptr);
}

TEST(SeenOutlineTest, NoFrameHoldsNothing)
{
    SeenOutline outline;
    EXPECT_FALSE(outline.holds(0, 0));
    // A null frame must leave no entry behind, so that the later lookup has no picture without
    // pixels to read.
    outline.add(nullptr, 0, 0, 1);
    EXPECT_TRUE(outline.pictures.empty());
    EXPECT_FALSE(outline.holds(0, 0));
}

} // namespace
