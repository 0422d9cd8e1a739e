// The whole scale of the dog and the menu on dense screens.

#include "app/PixelScale.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

// From 1.5 up the factor is rounded to the nearest whole number, halves upwards: 2.25 gives 2 and
// 2.5 gives 3. It never falls below 1, which also covers zero, negative values and NAN, nor rises
// above 8, even for infinity.
TEST(PixelScaleTest, EnlargesOnlyFromOneAndAHalfToTheNearestWholeFactor)
{
    const struct {
        float contentScale;
        int factor;
    } cases[] = {
        {1.0f, 1}, {1.25f, 1}, {1.49f, 1}, {1.5f, 2},  {1.75f, 2}, {2.0f, 2}, {2.25f, 2},    {2.5f, 3},
        {3.0f, 3}, {0.5f, 1},  {0.0f, 1},  {-2.0f, 1}, {100.f, 8}, {NAN, 1},  {INFINITY, 8},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PixelScale::factorFor(c.contentScale), c.factor) << c.contentScale;
    }
}

// toModel() divides and cuts the fraction off towards zero: 1035.9 / 2 = 517.95 becomes 517, and
// -3 / 2 = -1.5 becomes -1, not -2.
TEST(PixelScaleTest, ConvertsBetweenTheModelAndTheScreen)
{
    const PixelScale one{1};
    const PixelScale two{2};
    EXPECT_EQ(one.toScreen(517), 517);
    EXPECT_EQ(one.toModel(500.7f - 30.0f), 470);
    EXPECT_EQ(two.toScreen(517), 1034);
    EXPECT_EQ(two.toModel(1035.9f), 517);
    EXPECT_EQ(two.toModel(-3.0f), -1);
}

TEST(PixelScaleTest, EnlargesEveryPixelIntoASharpSquare)
{
    SdlSurfacePtr frame(SDL_CreateSurface(3, 2, SDL_PIXELFORMAT_ABGR8888));
    ASSERT_TRUE(frame);
    // Cleared so that the pixels not written below have a known value, as all of them are
    // compared.
    SDL_ClearSurface(frame.get(), 0, 0, 0, 0);
    SDL_WriteSurfacePixel(frame.get(), 1, 0, 200, 10, 20, 255);
    SDL_WriteSurfacePixel(frame.get(), 2, 1, 30, 40, 250, 128);

    EXPECT_FALSE(PixelScale{1}.enlarge(frame.get())) << "at scale 1 the frame itself is shown";
    const SdlSurfacePtr big = PixelScale{2}.enlarge(frame.get());
    ASSERT_TRUE(big);
    EXPECT_EQ(big->w, 6);
    EXPECT_EQ(big->h, 4);
    EXPECT_EQ(big->format, frame->format);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x) {
            Uint8 r, g, b, a, r0, g0, b0, a0;
            SDL_ReadSurfacePixel(big.get(), x, y, &r, &g, &b, &a);
            // Whole division maps each 2 x 2 square back to its source: columns 2 and 3 both read
            // column 1.
            SDL_ReadSurfacePixel(frame.get(), x / 2, y / 2, &r0, &g0, &b0, &a0);
            EXPECT_EQ((std::array<Uint8, 4>{r, g, b, a}), (std::array<Uint8, 4>{r0, g0, b0, a0}))
                << "(" << x << ", " << y << ")";
        }
    }
}

} // namespace
