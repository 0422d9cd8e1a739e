// Where the settings window opens the first time: wholly on the dog's
// display and clear of the dog, at every scale.

#include "app/SettingsPlacement.h"

#include <SDL3/SDL_rect.h>
#include <gtest/gtest.h>

namespace {

// The menu is 232 x 350 of its own pixels; the dog's frames are 120 x 112.
// The App keeps room for a frame of 6 at the sides and 32 above and below,
// and 16 between the frame and the dog, all at the drawing scale. A dog
// still falling is kept clear down to the ground line, 150 of its pixels
// above the bottom, where it lands.
constexpr int MENU_W = 232;
constexpr int MENU_H = 350;

struct PlaceCase {
    const char* label;
    SDL_Rect area; // the dog's display
    int factor;    // the drawing scale
    SDL_Rect dog;  // the dog and its way down, in the desktop's pixels
    bool clear;    // whether there is room to keep clear of it
    SDL_Point at;  // where the window's own area goes
};

const PlaceCase placeCases[] = {
    // First start: the dog falls from the middle to the ground line.
    {"1280x800, the dog falling in the middle", {0, 0, 1280, 800}, 1, {640, 400, 120, 362}, true, {386, 225}},
    {"1920x1080, the dog falling in the middle", {0, 0, 1920, 1080}, 1, {960, 540, 120, 502}, true, {706, 365}},
    {"1920x1080 at 2x (also 1.5x), falling", {0, 0, 1920, 1080}, 2, {960, 540, 240, 464}, true, {452, 190}},
    {"1280x800 at 2x: taller than the frame allows", {0, 0, 1280, 800}, 2, {640, 400, 240, 324}, true, {132, 64}},
    // Reopened after a restart with the dog standing somewhere.
    {"the dog at the left: the window right of it", {0, 0, 1920, 1080}, 1, {100, 930, 120, 112}, true, {242, 365}},
    {"the dog at the right: the window left of it", {0, 0, 1920, 1080}, 1, {1700, 930, 120, 112}, true, {1446, 365}},
    {"no room beside it: above it", {0, 0, 500, 700}, 1, {190, 550, 120, 112}, true, {134, 152}},
    // Two monitors: the one the dog is on, wherever it lies.
    {"second monitor right of the first", {1280, 0, 1920, 1080}, 1, {2980, 930, 120, 112}, true, {2726, 365}},
    {"second monitor left of the first", {-1920, 0, 1920, 1080}, 1, {-960, 540, 120, 502}, true, {-1214, 365}},
    {"second monitor lower, at 2x", {1920, 400, 1280, 800}, 2, {2560, 800, 240, 324}, true, {2052, 464}},
    // Too small to keep clear: covering least of the dog, on the display.
    {"too small to keep clear", {0, 0, 400, 500}, 1, {200, 250, 120, 212}, false, {6, 75}},
    {"smaller than the window: its title bar stays on", {0, 0, 320, 240}, 1, {160, 120, 120, 112}, false, {6, 32}},
};

class SettingsPlacementTest : public ::testing::TestWithParam<PlaceCase> { };

TEST_P(SettingsPlacementTest, OnTheDogsDisplayClearOfTheDog)
{
    const PlaceCase& c = GetParam();
    SettingsPlacement placement;
    placement.area = c.area;
    placement.dog = c.dog;
    placement.frame = {6 * c.factor, 32 * c.factor, 6 * c.factor, 32 * c.factor};
    placement.gap = 16 * c.factor;
    const int w = MENU_W * c.factor;
    const int h = MENU_H * c.factor;
    const SDL_Point at = placement.place(w, h);
    EXPECT_EQ(at.x, c.at.x);
    EXPECT_EQ(at.y, c.at.y);

    const SDL_Rect window{at.x, at.y, w, h};
    const SDL_Rect outer{at.x - placement.frame.left, at.y - placement.frame.top,
                         w + placement.frame.left + placement.frame.right,
                         h + placement.frame.top + placement.frame.bottom};
    SDL_Rect common;
    EXPECT_EQ(SDL_GetRectIntersection(&outer, &c.dog, &common), !c.clear) << "clear of the dog";
    if (outer.w <= c.area.w && outer.h <= c.area.h) {
        EXPECT_TRUE(SDL_GetRectIntersection(&outer, &c.area, &common) && SDL_RectsEqual(&common, &outer))
            << "wholly on the dog's display, frame and all";
    } else {
        const SDL_Point corner{outer.x, outer.y};
        EXPECT_TRUE(SDL_PointInRect(&corner, &c.area)) << "the title bar on the display";
    }
    EXPECT_TRUE(SDL_GetRectIntersection(&window, &c.area, &common) && common.w == w) << "its width on the display";
}

void PrintTo(const PlaceCase& c, std::ostream* os)
{
    *os << c.label;
}

INSTANTIATE_TEST_SUITE_P(Settings, SettingsPlacementTest, ::testing::ValuesIn(placeCases),
                         [](const ::testing::TestParamInfo<PlaceCase>& info) {
                             return "case" + std::to_string(info.index);
                         });

} // namespace
