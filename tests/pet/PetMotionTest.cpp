// moveStep and runAway: edges, falling, jumping and landing.
#include "pet/PetTestSupport.h"
#include "support/LogCapture.h"

#include <SDL3/SDL_rect.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>

namespace {

constexpr int32_t MAX = std::numeric_limits<int32_t>::max();
constexpr int32_t MIN = std::numeric_limits<int32_t>::min();

struct MotionCase {
    const char* label;
    int32_t screenWidth;
    int32_t screenHeight;
    const char* start;
    int32_t x;
    int32_t y;
    int steps;
    const char* end;
    int32_t endX;
    int32_t endY;
    int firstChange; // step (from 1) that first entered a State; 0: none
};

// The positions are worked out by hand for these lines:
static_assert(Pet::GROUND_ABOVE_BOTTOM == 150 && Pet::JUMP_TOP_ABOVE_BOTTOM == 300 && Pet::EDGE_GAP == 2,
              "ground 150 and jump top 300 above the bottom, edges 2 inside");
const MotionCase motionCases[] = {
    {"fall lands in flop on the 39th step", 1920, 1080, "drop", 900, 540, 45, "flop", 900, 930, 39},
    {"jump turns at the first y above 780", 1920, 1080, "jump", 900, 930, 22, "jump_end", 900, 776, 22},
    {"jump_end lands at the first y on the ground", 1920, 1080, "jump_end", 900, 776, 30, "stay", 900, 938, 18},
    {"walking right stops inside the right edge", 1920, 1080, "right", 1799, 930, 2, "stay", 1798, 930, 2},
    {"walking left stops at 2", 1920, 1080, "left", 0, 930, 1, "stay", 2, 930, 1},
    {"fast run into the right edge", 1920, 1080, "fast_right", 1790, 935, 3, "stay", 1798, 935, 3},
    {"in the air beyond the right edge keeps falling", 1920, 1080, "drop", 1900, 100, 1, "drop", 1798, 110, 1},
    {"in the air beyond the left edge keeps falling", 1920, 1080, "drop", -50, 100, 1, "drop", 2, 110, 1},
    {"screen narrower than the frame", 100, 1080, "right", 0, 930, 1, "stay", 2, 930, 1},
    // Let go on or under the ground line (or given a new skin there): it
    // lands on the line in one step, however often that happens.
    {"let go on the ground line stays on it", 1920, 1080, "drop", 500, 930, 5, "flop", 500, 930, 1},
    {"let go a few pixels under the ground line", 1920, 1080, "drop", 500, 938, 1, "flop", 500, 930, 1},
    {"dropped below the ground lands on it at once", 1920, 1080, "drop", 500, 2000, 5, "flop", 500, 930, 1},
    {"dropped below the screen lands on it at once", 1920, 1080, "drop", 500, 5000, 1, "flop", 500, 930, 1},
    {"let go a pixel above the ground falls a whole step", 1920, 1080, "drop", 500, 929, 1, "flop", 500, 939, 1},
    {"let go under the ground beyond the right edge", 1920, 1080, "drop", 1900, 960, 1, "stay", 1798, 930, 1},
    {"a wider frame is placed by stay's first frame", 1920, 1080, "wide", 1620, 930, 1, "stay", 1798, 930, 1},
    {"rising without the name jump has no top", 1920, 1080, "rise", 500, 100, 50, "rise", 500, -400, 0},
};

class MotionTable : public ::testing::TestWithParam<MotionCase> { };

// Where a display may lie on the desktop: the motion on it is the motion
// on a display at the origin, moved by as much.
const SDL_Point displayOrigins[] = {{0, 0}, {1280, 360}, {-1920, -200}};

TEST_P(MotionTable, EndsWhereExpected)
{
    const MotionCase& c = GetParam();
    SCOPED_TRACE(c.label);
    // Walking on windows with no window, or only windows below the ground
    // line, moves the dog exactly as the ground line alone does.
    WindowGround lowWindows;
    lowWindows.setWindows({{1, {-9000, 100000, 20000, 400}}});
    const WindowGround noWindows;
    const WindowGround* grounds[] = {nullptr, &noWindows, &lowWindows};
    for (const SDL_Point& origin : displayOrigins) {
        for (const WindowGround* ground : grounds) {
            SCOPED_TRACE(testing::Message()
                         << "display at " << origin.x << ", " << origin.y << (ground ? ", walking on windows" : ""));
            Pet pet;
            pet.windowGround = ground;
            addStandardStates(pet);
            addState(pet, {"wide", ROLE_NONE, true, false, 1, 0, 2, 100, 300});
            addState(pet, {"rise", ROLE_NONE, true, false, 0, -10});
            placeOnDisplay(pet, origin, c.screenWidth, c.screenHeight, c.x, c.y);
            pet.enterState(findState(pet, c.start));
            pet.soundChanged();

            int firstChange = 0;
            for (int step = 1; step <= c.steps; ++step) {
                pet.moveStep();
                if (pet.soundChanged() && firstChange == 0) {
                    firstChange = step;
                }
            }
            EXPECT_EQ(pet.current->name, c.end);
            EXPECT_EQ(pet.x, origin.x + c.endX);
            EXPECT_EQ(pet.y, origin.y + c.endY);
            EXPECT_EQ(firstChange, c.firstChange);
            EXPECT_EQ(pet.frameIndex, 0);
        }
    }
}

void PrintTo(const MotionCase& c, std::ostream* os)
{
    *os << c.label;
}

INSTANTIATE_TEST_SUITE_P(Pet, MotionTable, ::testing::ValuesIn(motionCases),
                         [](const ::testing::TestParamInfo<MotionCase>& info) {
                             return "case" + std::to_string(info.index);
                         });

TEST(PetMotion, ClicksAndSkinChangesLeaveTheRestingDogOnTheGroundLine)
{
    // Each click is a press (hang) and a release (drop); a skin change is a
    // drop too. None of them may sink the dog a step deeper each time.
    Pet pet;
    addStandardStates(pet);
    pet.x = 500;
    pet.y = 930;
    pet.enterState(findState(pet, "stay"));
    for (int click = 1; click <= 6; ++click) {
        SCOPED_TRACE(testing::Message() << "click " << click);
        pet.setRole(ROLE_HANG);
        pet.setRole(ROLE_DROP);
        pet.release(click * 1000);
        pet.update(click * 1000 + Pet::STEP_PERIOD, false);
        EXPECT_EQ(pet.y, 930);
        EXPECT_EQ(pet.current->name, "flop");
    }
    // A jump lands a few pixels under the line; a click there puts it on it.
    pet.y = 938;
    pet.setRole(ROLE_DROP);
    pet.moveStep();
    EXPECT_EQ(pet.y, 930);
}

TEST(PetMotion, EdgeUsesTheFrameShownBeforeTheStep)
{
    Pet pet;
    addStandardStates(pet);
    State* grow = addState(pet, {"grow", ROLE_NONE, true, false, 1, 0, 2, 100, 120});
    grow->frames[1].reset(SDL_CreateSurface(200, 4, SDL_PIXELFORMAT_ABGR8888));
    pet.enterState(grow);
    pet.y = 930;
    pet.x = 1750;
    pet.frameIndex = 1; // 1751 + 200 > 1920, but 1751 + 120 is not
    pet.moveStep();
    EXPECT_EQ(pet.current->name, "stay");
    EXPECT_EQ(pet.x, 1798);
}

TEST(PetMotion, MissingSlotsKeepTheCurrentStateAndLogOnce)
{
    LogCapture log;
    Pet pet; // no stay, no flop
    addState(pet, {"right", ROLE_NONE, true, false, 5, 0, 2, 100, 120});
    State* drop = addState(pet, {"drop", ROLE_DROP, false, false, 0, 10});
    pet.enterState(findState(pet, "right"));
    pet.y = 930;
    pet.x = 1790;
    for (int i = 0; i < 20; ++i) {
        pet.moveStep();
    }
    EXPECT_EQ(pet.current->name, "right");
    EXPECT_EQ(pet.x, 1920 - 120 - 2); // pushed back each time it crosses
    EXPECT_EQ(log.count("skin has no \"stay\" State; staying in the current one"), 1);

    pet.enterState(drop);
    pet.y = 900;
    for (int i = 0; i < 20; ++i) {
        pet.moveStep();
    }
    EXPECT_EQ(pet.current, drop);
    EXPECT_EQ(pet.y, 1100);
    EXPECT_EQ(log.count("skin has no \"flop\" State; staying in the current one"), 1);
}

TEST(PetMotion, MissingJumpEndAndDropSlots)
{
    LogCapture log;
    Pet pet;
    State* jump = addState(pet, {"jump", ROLE_JUMP, false, true, 0, -7});
    State* walker = addState(pet, {"left", ROLE_NONE, true, false, -3, 0});
    pet.enterState(jump);
    pet.y = 770;
    pet.moveStep();
    EXPECT_EQ(pet.current, jump);
    pet.enterState(walker);
    pet.x = 1;
    pet.y = 100; // in the air, and no drop
    pet.moveStep();
    EXPECT_EQ(pet.current, walker);
    EXPECT_EQ(pet.x, 2);
    EXPECT_EQ(log.count("skin has no \"jump_end\" State; staying in the current one"), 1);
    EXPECT_EQ(log.count("skin has no \"drop\" State; staying in the current one"), 1);
}

TEST(PetMotion, RightEdgeStateWithoutFramesIsPlacedByWidthZero)
{
    LogCapture log;
    Pet pet;
    addState(pet, {"stay", ROLE_STAY, true, true, 0, 0, 0, 100, 0});
    State* walker = addState(pet, {"right", ROLE_NONE, true, false, 5});
    pet.enterState(walker);
    pet.y = 930;
    for (int i = 0; i < 3; ++i) {
        pet.x = 1900;
        pet.enterState(walker);
        pet.moveStep();
        EXPECT_EQ(pet.current->name, "stay");
        EXPECT_EQ(pet.x, 1918);
    }
    EXPECT_EQ(log.count("State \"stay\" has no first frame; placing it by width 0"), 1);
    pet.moveStep(); // a State with no frames stands still
    EXPECT_EQ(pet.x, 1918);
}

// The clock leaves out the steps that would change nothing; every case it
// leaves out must be one where moveStep indeed changes nothing.
TEST(PetMotion, StepThatChangesNothingIsToldApart)
{
    struct Case {
        const char* state;
        int32_t x;
        int32_t y;
        bool changesNothing;
    };
    // 1920 x 1080: ground at 930, jump top at 780; frames 120 wide.
    const Case cases[] = {
        {"stay", 900, 930, true},      // on the ground
        {"flop", 900, 200, true},      // standing in the air: no rule acts on it
        {"stay", 0, 930, true},        // at the left edge
        {"stay", 1800, 930, true},     // right side exactly at the right edge
        {"stay", 1801, 930, false},    // past it: pushed back
        {"stay", -1, 930, false},      // past the left edge
        {"hang", 900, 500, true},      //
        {"right", 900, 930, false},    // walks
        {"drop", 900, 930, false},     // lands by name
        {"jump_end", 900, 100, false}, // lands by name once low enough
        {"still_jump", 900, 930, true},
    };
    for (const Case& c : cases) {
        Pet pet;
        addStandardStates(pet);
        addState(pet, {"still_jump", ROLE_NONE, true, false, 0, 0});
        pet.screenWidth = 1920;
        pet.screenHeight = 1080;
        State* state = findState(pet, c.state);
        ASSERT_NE(state, nullptr) << c.state;
        pet.enterState(state);
        pet.x = c.x;
        pet.y = c.y;
        pet.soundChanged();
        EXPECT_EQ(pet.stepChangesNothing(), c.changesNothing) << c.state << " at " << c.x << ", " << c.y;
        pet.moveStep();
        const bool unchanged = pet.x == c.x && pet.y == c.y && pet.current == state && !pet.soundChanged();
        if (c.changesNothing) {
            EXPECT_TRUE(unchanged) << c.state << " at " << c.x << ", " << c.y;
        }
    }
    // A jump standing still still turns at its top, by its name.
    Pet pet;
    addStandardStates(pet);
    State* jump = findState(pet, "jump");
    jump->y = 0;
    pet.enterState(jump);
    pet.x = 900;
    pet.y = 700;
    EXPECT_FALSE(pet.stepChangesNothing());
}

TEST(PetMotion, NoCurrentStateDoesNothing)
{
    Pet pet;
    pet.x = 5;
    pet.y = 6;
    pet.moveStep();
    pet.runAway(1);
    EXPECT_EQ(pet.x, 5);
    EXPECT_EQ(pet.y, 6);
    EXPECT_EQ(pet.current, nullptr);
}

struct ExtremeCase {
    const char* label;
    int32_t screenWidth;
    int32_t screenHeight;
    int32_t dx, dy;
    int32_t x, y;
    int32_t endX, endY;
};

const ExtremeCase extremeCases[] = {
    {"falls forever without flop", 1920, 1080, 0, 10, 500, MAX - 25, 500, MAX},
    {"rises forever", 1920, 1080, 0, -10, 500, MIN + 25, 500, MIN},
    {"huge step right", 1920, 1080, MAX, 0, MAX, 930, 1798, 930},
    {"huge step left", 1920, 1080, MIN, 0, MIN, 930, 2, 930},
    {"widest screen", MAX, 1080, 5, 0, MAX - 1, 2000, MAX - 122, 2000},
    {"negative screen width", MIN, 1080, 0, 0, 0, 2000, 2, 2000},
    {"lowest screen", 1920, MIN, 0, MAX, 0, MAX, 0, MAX},
    {"highest screen", 1920, MAX, 0, MIN, 0, MIN, 0, MIN},
};

TEST(PetMotion, ExtremePositionsSaturate)
{
    for (const ExtremeCase& c : extremeCases) {
        Pet pet;
        addState(pet, {"stay", ROLE_STAY, true, true, 0, 0});
        State* mover = addState(pet, {"mover", ROLE_NONE, false, false, c.dx, c.dy});
        pet.enterState(mover);
        pet.screenWidth = c.screenWidth;
        pet.screenHeight = c.screenHeight;
        pet.x = c.x;
        pet.y = c.y;
        for (int i = 0; i < 10; ++i) {
            if (pet.current != mover) {
                break;
            }
            pet.moveStep();
        }
        EXPECT_EQ(pet.x, c.endX) << c.label;
        EXPECT_EQ(pet.y, c.endY) << c.label;
    }
}

struct RunAwayCase {
    const char* start;
    int8_t direction;
    const char* end;
    bool entered; // frame restarted
};

TEST(PetMotion, RunAway)
{
    const RunAwayCase cases[] = {
        {"stay", 1, "fast_right", true},
        {"stay", -1, "fast_left", true},
        {"flop", 1, "fast_right", true},
        {"right", 0, "fast_left", true}, // any value but 1 is the right half
        {"fast_right", 1, "fast_right", false},
        {"fast_right", -1, "fast_left", true},
        {"fast_left", -1, "fast_left", false},
        {"fast_left", 1, "fast_right", true},
        {"hang", 1, "hang", false},
        {"drop", -1, "drop", false},
        {"jump", 1, "jump", false},
        {"jump_end", -1, "jump_end", false},
    };
    for (const RunAwayCase& c : cases) {
        Pet pet;
        addStandardStates(pet);
        pet.enterState(findState(pet, c.start));
        pet.frameIndex = 2;
        pet.soundChanged();
        pet.runAway(c.direction);
        EXPECT_EQ(pet.current->name, c.end) << c.start << " " << int(c.direction);
        EXPECT_EQ(pet.frameIndex, c.entered ? 0 : 2) << c.start << " " << int(c.direction);
        EXPECT_EQ(pet.soundChanged(), c.entered) << c.start << " " << int(c.direction);
    }
}

TEST(PetMotion, RunAwayWithoutFastStatesStays)
{
    LogCapture log;
    Pet pet;
    State* stay = addState(pet, {"stay", ROLE_STAY, true, true});
    pet.enterState(stay);
    for (int i = 0; i < 5; ++i) {
        pet.runAway(1);
        pet.runAway(-1);
    }
    EXPECT_EQ(pet.current, stay);
    EXPECT_EQ(log.count("skin has no \"fast_right\" State; staying in the current one"), 1);
    EXPECT_EQ(log.count("skin has no \"fast_left\" State; staying in the current one"), 1);
}

} // namespace
