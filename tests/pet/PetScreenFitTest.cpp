// fitToScreen: the Pet brought back inside new motion bounds when the
// displays change.
#include "pet/PetTestSupport.h"

#include <SDL3/SDL_rect.h>
#include <gtest/gtest.h>

namespace {

struct FitCase {
    const char* label;
    int32_t fromWidth, fromHeight; // the bounds before
    int32_t x, y;
    bool dragging;
    int32_t toWidth, toHeight;
    int32_t endX, endY;
};

// Frames of the built-in size, 120 x 112. The positions are worked out by
// hand for these lines:
static_assert(Pet::GROUND_ABOVE_BOTTOM == 150 && Pet::EDGE_GAP == 2, "ground 150 above the bottom, edges 2 inside");
const FitCase fitCases[] = {
    {"standing, the mode shrinks", 1920, 1080, 900, 930, false, 1280, 720, 900, 570},
    {"standing past the new right edge", 1920, 1080, 1700, 930, false, 1280, 720, 1158, 570},
    {"landed a little below the ground line keeps its depth", 1920, 1080, 900, 938, false, 1280, 720, 900, 578},
    {"standing, the mode grows", 1280, 720, 1158, 570, false, 1920, 1080, 1158, 930},
    {"dropped below the screen comes up until wholly seen", 1920, 1080, 500, 5000, false, 1280, 720, 500, 608},
    {"falling high up keeps falling", 1920, 1080, 500, 300, false, 1280, 720, 500, 300},
    {"falling below the new ground line lands on it", 1920, 1080, 500, 800, false, 1280, 720, 500, 569},
    {"rising above the top is left alone", 1920, 1080, 500, -400, false, 1280, 720, 500, -400},
    {"left of the screen", 1920, 1080, -60, 930, false, 1280, 720, 2, 570},
    {"screen narrower than the frame", 1920, 1080, 900, 930, false, 100, 720, 2, 570},
    {"dragged: only the bounds change", 1920, 1080, 1700, 1000, true, 1280, 720, 1700, 1000},
};

class ScreenFitTable : public ::testing::TestWithParam<FitCase> { };

// A stay State whose frames have the built-in size, 120 x 112.
State* addBuiltinSizedStay(Pet& pet)
{
    State* stay = addState(pet, {"stay", ROLE_STAY});
    for (SdlSurfacePtr& frame : stay->frames) {
        frame.reset(SDL_CreateSurface(120, 112, SDL_PIXELFORMAT_ABGR8888));
    }
    pet.enterState(stay);
    pet.soundChanged();
    return stay;
}

// A display that changes where it lies changes nothing but the offset.
const SDL_Point displayOrigins[] = {{0, 0}, {1280, 360}, {-1920, -200}};

TEST_P(ScreenFitTable, EndsWhereExpected)
{
    const FitCase& c = GetParam();
    SCOPED_TRACE(c.label);
    for (const SDL_Point& origin : displayOrigins) {
        SCOPED_TRACE(testing::Message() << "display at " << origin.x << ", " << origin.y);
        Pet pet;
        State* stay = addBuiltinSizedStay(pet);
        placeOnDisplay(pet, origin, c.fromWidth, c.fromHeight, c.x, c.y);

        pet.fitToScreen(origin.x, origin.y, c.toWidth, c.toHeight, c.dragging);

        EXPECT_EQ(pet.screenX, origin.x);
        EXPECT_EQ(pet.screenY, origin.y);
        EXPECT_EQ(pet.screenWidth, c.toWidth);
        EXPECT_EQ(pet.screenHeight, c.toHeight);
        EXPECT_EQ(pet.x, origin.x + c.endX);
        EXPECT_EQ(pet.y, origin.y + c.endY);
        // Moved, not restarted: the same State, frame and sound.
        EXPECT_EQ(pet.current, stay);
        EXPECT_FALSE(pet.soundChanged());
    }
}

void PrintTo(const FitCase& c, std::ostream* os)
{
    *os << c.label;
}

INSTANTIATE_TEST_SUITE_P(Pet, ScreenFitTable, ::testing::ValuesIn(fitCases),
                         [](const ::testing::TestParamInfo<FitCase>& info) {
                             return "case" + std::to_string(info.index);
                         });

struct DisplayMoveCase {
    const char* label;
    SDL_Rect from; // the display the Pet lived on
    int32_t x, y;
    SDL_Rect to; // the display it is brought onto
    int32_t endX, endY;
};

// A 1280 x 720 display at the origin and a 1920 x 1080 one to its right.
const DisplayMoveCase displayMoveCases[] = {
    {"standing on the right display, brought left", {1280, 0, 1920, 1080}, 2000, 930, {0, 0, 1280, 720}, 1158, 570},
    {"standing on the left display, brought right", {0, 0, 1280, 720}, 500, 570, {1280, 0, 1920, 1080}, 1282, 930},
    {"falling on the right display keeps falling", {1280, 0, 1920, 1080}, 2000, 300, {0, 360, 1280, 720}, 1158, 300},
    {"standing, brought onto a display below", {0, 0, 1280, 720}, 500, 570, {0, 720, 1920, 1080}, 500, 1650},
};

TEST(PetScreenFit, BroughtOntoAnotherDisplay)
{
    for (const DisplayMoveCase& c : displayMoveCases) {
        SCOPED_TRACE(c.label);
        Pet pet;
        addBuiltinSizedStay(pet);
        pet.screenX = c.from.x;
        pet.screenY = c.from.y;
        pet.screenWidth = c.from.w;
        pet.screenHeight = c.from.h;
        pet.x = c.x;
        pet.y = c.y;
        pet.fitToScreen(c.to.x, c.to.y, c.to.w, c.to.h, false);
        EXPECT_EQ(pet.x, c.endX);
        EXPECT_EQ(pet.y, c.endY);
    }
}

TEST(PetScreenFit, WithoutAFrameTheCornerIsKeptInside)
{
    Pet pet; // no skin at all: nothing to show
    pet.x = 1919;
    pet.y = 1079;
    pet.fitToScreen(0, 0, 1280, 720, false);
    EXPECT_EQ(pet.x, 1278);
    EXPECT_EQ(pet.y, 719);
}

TEST(PetScreenFit, AStandingPetGoesOnAlongTheNewGround)
{
    Pet pet;
    addStandardStates(pet);
    pet.screenWidth = 1280;
    pet.screenHeight = 720;
    pet.x = 1100;
    pet.y = 570;
    pet.enterState(findState(pet, "right"));
    pet.fitToScreen(0, 0, 1920, 1080, false);
    // Walks past the old right edge, on the new ground line.
    for (int step = 0; step < 200; ++step) {
        pet.moveStep();
    }
    EXPECT_EQ(pet.current->name, "right");
    EXPECT_EQ(pet.x, 1300);
    EXPECT_EQ(pet.y, 930);
}

} // namespace
