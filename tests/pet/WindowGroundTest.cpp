// Walking on windows: which edge is under the dog, and how the dog lands on
// it, rides along with its window and falls when the window goes.
#include "pet/WindowGround.h"
#include "pet/PetTestSupport.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// One call of edgeUnder and its answer. The dog's middle, left + width / 2, has to lie over the
// edge, and feet is the y of its lower side; an edge above the feet does not count.
struct EdgeCase {
    const char* label;
    std::vector<WindowGround::Window> windows; // bottom to top
    int64_t left;
    int64_t width;
    int64_t feet;
    uint64_t id; // the window whose edge is found; 0: none
    // The visible strip around the dog's middle, not the whole window: from edgeLeft up to but not
    // including edgeRight. Both stay unread when id is 0.
    int32_t edgeLeft;
    int32_t edgeRight;
};

TEST(WindowGround, FindsTheHighestVisibleEdgeUnderTheDog)
{
    // Ends are exclusive. The window {100, 500, 400, 300} ends at x = 500, so a left of 439 puts
    // the middle at 499, on the edge, and 440 puts it at 500, off it. A covering window at y = 100
    // with height 400 ends at 500 in the same way and leaves an edge at y = 500 visible.
    const EdgeCase cases[] = {
        {"one window", {{1, {100, 500, 400, 300}}}, 200, 120, 300, 1, 100, 500},
        {"feet on the edge stand on it", {{1, {100, 500, 400, 300}}}, 200, 120, 500, 1, 100, 500},
        {"feet below the edge: no ground there", {{1, {100, 500, 400, 300}}}, 200, 120, 501, 0, 0, 0},
        {"middle beyond the end", {{1, {100, 500, 400, 300}}}, 440, 120, 300, 0, 0, 0},
        {"middle just inside the end", {{1, {100, 500, 400, 300}}}, 439, 120, 300, 1, 100, 500},
        {"the higher of two", {{1, {0, 700, 800, 100}}, {2, {100, 500, 400, 300}}}, 200, 120, 300, 2, 100, 500},
        {"the higher though lower in the stack",
         {{2, {100, 500, 400, 100}}, {1, {0, 700, 800, 100}}},
         200,
         120,
         300,
         2,
         100,
         500},
        {"a window above covers the middle of the edge",
         {{1, {0, 500, 1000, 300}}, {2, {300, 400, 200, 400}}},
         600,
         120,
         300,
         1,
         500,
         1000},
        {"the covered part is no ground",
         {{1, {0, 500, 1000, 300}}, {2, {300, 400, 200, 400}}},
         350,
         120,
         450,
         0,
         0,
         0},
        {"a window above that ends over the edge hides nothing",
         {{1, {0, 500, 1000, 300}}, {2, {300, 100, 200, 400}}},
         350,
         120,
         450,
         1,
         0,
         1000},
        {"a strip narrower than the dog",
         {{1, {0, 500, 1000, 300}}, {2, {100, 400, 850, 400}}},
         960,
         120,
         300,
         0,
         0,
         0},
        {"a strip as wide as the dog", {{1, {0, 500, 1000, 300}}, {2, {120, 400, 850, 400}}}, 10, 120, 300, 1, 0, 120},
        {"a window below is ground where the one above is not",
         {{1, {0, 800, 1000, 200}}, {2, {300, 500, 200, 400}}},
         700,
         120,
         300,
         1,
         500,
         1000},
        {"an empty window", {{1, {100, 500, 0, 0}}}, 200, 120, 300, 0, 0, 0},
    };
    for (const EdgeCase& c : cases) {
        SCOPED_TRACE(c.label);
        WindowGround ground;
        ground.setWindows(c.windows);
        const WindowGround::Edge* edge = ground.edgeUnder(c.left, c.width, c.feet);
        if (c.id == 0) {
            EXPECT_EQ(edge, nullptr);
            continue;
        }
        // The lines below read through the pointer, so a null one has to end the test here.
        ASSERT_NE(edge, nullptr);
        EXPECT_EQ(edge->id, c.id);
        EXPECT_EQ(edge->left, c.edgeLeft);
        EXPECT_EQ(edge->right, c.edgeRight);
    }
}

// The standard States (frames 120 x 4) on a 1920 x 1080 display, whose
// ground line is at y = 930.
static_assert(Pet::GROUND_ABOVE_BOTTOM == 150 && Pet::JUMP_TOP_ABOVE_BOTTOM == 300, "ground line at 930");
constexpr int32_t FRAME_H = 4;
// Compared with pet.y itself, the top of the frame, while on a window the dog's y is the edge
// minus FRAME_H.
constexpr int32_t GROUND_LINE = 930;

// One Pet and one window with id 7, driven by moveStep alone, so positions follow from the dx and
// dy of each State.
class WindowWalkTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        addStandardStates(pet);
        pet.windowGround = &ground;
        // A test that changes `window` has to call setWindows again before the Pet can notice.
        ground.setWindows({{7, window}});
    }

    // `state` must be a name from addStandardStates, as findState gives null for others. The
    // position is written last, so it holds whatever enterState did.
    void start(const char* state, int32_t x, int32_t y)
    {
        pet.enterState(findState(pet, state));
        pet.x = x;
        pet.y = y;
    }
    // Steps until the Pet is in `state` or `limit` steps have passed.
    void stepUntil(const char* state, int limit = 200)
    {
        for (int i = 0; i < limit && pet.current->name != state; ++i) {
            pet.moveStep();
        }
        ASSERT_EQ(pet.current->name, state);
    }
    // Drops the Pet onto the window's top edge.
    void landOnWindow()
    {
        // Falling 10 a step from 300, the feet are at 594 and then at 604, past the edge at 600,
        // and the Pet is put back to y = 596.
        start("drop", 900, 300);
        stepUntil("flop");
        ASSERT_EQ(pet.y, window.y - FRAME_H);
        ASSERT_EQ(pet.standingOn, 7u);
    }

    Pet pet;
    WindowGround ground;
    // Its top edge runs from x = 800 to 1200 at y = 600.
    SDL_Rect window{800, 600, 400, 300};
};

TEST_F(WindowWalkTest, ADropLandsOnTheWindowsTopEdge)
{
    landOnWindow();
    // The fall took it into the window by a part of a step: it stands on the edge.
    pet.moveStep();
    EXPECT_EQ(pet.current->name, "flop");
    EXPECT_EQ(pet.y, 596);
}

TEST_F(WindowWalkTest, WithTheSwitchOffTheSameDropLandsOnTheGroundLine)
{
    pet.windowGround = nullptr;
    start("drop", 900, 300);
    stepUntil("flop");
    EXPECT_EQ(pet.y, GROUND_LINE);
    EXPECT_EQ(pet.standingOn, 0u);
}

TEST_F(WindowWalkTest, AMovedWindowCarriesTheDog)
{
    landOnWindow();
    struct Move {
        int dx;
        int dy;
    };
    // The moves add up: the window goes from (800, 600) to (920, 600), (920, 480), (720, 630) and
    // (723, 631), and the dog's x from 900 to 1020, 1020, 820 and 823.
    const Move moves[] = {{120, 0}, {0, -120}, {-200, 150}, {3, 1}};
    for (const Move& m : moves) {
        const int32_t x = pet.x;
        window.x += m.dx;
        window.y += m.dy;
        ground.setWindows({{7, window}});
        pet.moveStep();
        EXPECT_EQ(pet.x, x + m.dx);
        EXPECT_EQ(pet.y, window.y - FRAME_H);
        EXPECT_EQ(pet.current->name, "flop");
    }
}

TEST_F(WindowWalkTest, StandingStillOnAWindowEveryStepStillComes)
{
    // A still State's steps follow its frames only where a step can change
    // nothing; on a window each one may carry the dog along or let it fall.
    landOnWindow();
    EXPECT_FALSE(pet.stepChangesNothing());
    // Flop has no dx or dy of its own, so without windows nothing is left that could move it.
    pet.windowGround = nullptr;
    EXPECT_TRUE(pet.stepChangesNothing());
}

TEST_F(WindowWalkTest, ADogWhoseWindowGoesFallsToTheGroundBelow)
{
    struct Gone {
        const char* label;
        std::vector<WindowGround::Window> after;
        int32_t landsAt;
    };
    // The raised window's own top, y = 500, is above the dog's feet at 600, so it covers the old
    // edge without offering a new one.
    const Gone cases[] = {
        {"closed, minimised or on another workspace", {}, GROUND_LINE},
        {"another window below it", {{3, {0, 800, 1920, 200}}}, 800 - FRAME_H},
        {"covered by a window raised over it", {{7, window}, {9, {700, 500, 600, 400}}}, GROUND_LINE},
    };
    for (const Gone& c : cases) {
        SCOPED_TRACE(c.label);
        // The list of the case before is still set, so the window has to return before the dog can
        // land on it.
        ground.setWindows({{7, window}});
        landOnWindow();
        ground.setWindows(c.after);
        pet.moveStep();
        EXPECT_EQ(pet.current->name, "drop");
        EXPECT_EQ(pet.standingOn, 0u);
        stepUntil("flop");
        if (c.landsAt == GROUND_LINE) {
            // Steps of 10 from 596 pass the line without meeting it, reaching 936, hence a range
            // of one step.
            EXPECT_GE(pet.y, GROUND_LINE);
            EXPECT_LT(pet.y, GROUND_LINE + 10);
        } else {
            EXPECT_EQ(pet.y, c.landsAt);
        }
    }
}

TEST_F(WindowWalkTest, WalkingOffTheEndFalls)
{
    landOnWindow();
    pet.enterState(findState(pet, "right"));
    // Its middle leaves the edge at x + 60 = 1200.
    int steps = 0;
    // From x = 900 at 1 pixel a step this takes 240 steps, more than stepUntil allows by default.
    while (pet.current->name == "right" && steps < 1000) {
        pet.moveStep();
        ++steps;
    }
    EXPECT_EQ(pet.current->name, "drop");
    EXPECT_EQ(pet.x + 60, 1200);
    stepUntil("flop");
    EXPECT_GE(pet.y, GROUND_LINE);
}

TEST_F(WindowWalkTest, AJumpRisesFromTheEdgeAndComesBackToIt)
{
    landOnWindow();
    start("jump", 900, 596);
    stepUntil("jump_end");
    // Turned at the first y above 150 over its ground, as on the ground line.
    EXPECT_EQ(pet.y, 442);
    stepUntil("stay");
    EXPECT_EQ(pet.y, 596);
    EXPECT_EQ(pet.standingOn, 7u);
}

TEST_F(WindowWalkTest, ADogDroppedInsideAWindowFallsThroughIt)
{
    // The feet start at 704, already below the edge at 600, so that edge is no ground for this
    // fall.
    start("drop", 900, 700);
    stepUntil("flop");
    EXPECT_GE(pet.y, GROUND_LINE);
}

TEST_F(WindowWalkTest, ADogCarriedOffTheWindowDoesNotRideBack)
{
    landOnWindow();
    // Hanging and then dropping must end the tie to window 7; otherwise the window's move by 50
    // would take x to 150. The one step adds just the fall of 10.
    pet.setRole(ROLE_HANG);
    pet.x = 100;
    pet.y = 100;
    pet.setRole(ROLE_DROP);
    window.x += 50;
    ground.setWindows({{7, window}});
    pet.moveStep();
    EXPECT_EQ(pet.x, 100);
    EXPECT_EQ(pet.y, 110);
}

TEST_F(WindowWalkTest, AnEdgeAboveTheDisplayIsNoGround)
{
    // Standing on this edge would put the dog at y = -2, above the display's top. The drop starts
    // at -50 so that its feet do pass the edge on the way down.
    window.y = 2;
    ground.setWindows({{7, window}});
    start("drop", 900, -50);
    stepUntil("flop");
    EXPECT_GE(pet.y, GROUND_LINE);
}

} // namespace
