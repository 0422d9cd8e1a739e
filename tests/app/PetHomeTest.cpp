// Which display holds a point, and the bounds the dog walks in on desktops
// of one and two displays laid out in the ways users have them.
#include "app/PetHome.h"
#include "pet/Pet.h"
#include "platform/DisplayLayout.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Display = DisplayLayout::Display;

// A display is written as its id and its rectangle: x, y, width, height. Coordinates are those of
// the whole desktop, so a second display to the right of a 1280 wide one begins at x 1280.
DisplayLayout layoutOf(std::vector<Display> displays, SDL_DisplayID primary)
{
    DisplayLayout layout;
    layout.displays = std::move(displays);
    layout.primary = primary;
    return layout;
}

// Display 1 is always listed first; `primary` names the primary one.
const DisplayLayout SINGLE = layoutOf({{1, {0, 0, 1920, 1080}}}, 1);
// The displays share their top edge but not their height, so the area below the small one, from y
// 720 down to 1079, belongs to no display.
const DisplayLayout SMALL_LEFT_OF_LARGE = layoutOf({{1, {0, 0, 1280, 720}}, {2, {1280, 0, 1920, 1080}}}, 1);
// Here the area without a display lies under the second one, from x 1920 to the right and from y
// 720 down.
const DisplayLayout LARGE_LEFT_OF_SMALL = layoutOf({{1, {0, 0, 1920, 1080}}, {2, {1920, 0, 1280, 720}}}, 1);
// The second display is listed last but is primary.
const DisplayLayout PRIMARY_LISTED_LAST = layoutOf({{1, {0, 0, 1280, 720}}, {2, {1280, 0, 1920, 1080}}}, 2);
// Left of the primary, at negative x, and lower down.
const DisplayLayout LEFT_OF_ORIGIN = layoutOf({{1, {0, 0, 1920, 1080}}, {2, {-1280, 360, 1280, 720}}}, 1);
// The lower display is narrower and covers x 320 to 1599 and y 1080 to 1799, which leaves empty
// areas on both sides of it.
const DisplayLayout STACKED = layoutOf({{1, {0, 0, 1920, 1080}}, {2, {320, 1080, 1280, 720}}}, 1);
// Nothing says which is primary: the first listed is.
const DisplayLayout NO_PRIMARY = layoutOf({{7, {0, 0, 1280, 720}}, {9, {1280, 0, 1920, 1080}}}, 0);

// The layouts are pointed to, so the tables share the constants above.
struct PointCase {
    const char* label;
    const DisplayLayout* layout;
    int x, y;
    SDL_DisplayID holding; // 0: no display shows the point
    SDL_DisplayID nearest;
};

// Right and bottom edges lie outside: 1919 is on a display 1920 wide, 1920 is not. Between
// displays the nearer edge decides. The point (1270, 1000) is about 280 below the small display
// but 10 left of the large one, so 2 is nearest; (500, 900) is about 180 below the small one and
// 780 from the large one, so it is 1.
const PointCase pointCases[] = {
    {"single: the middle", &SINGLE, 960, 540, 1, 1},
    {"single: the last pixel", &SINGLE, 1919, 1079, 1, 1},
    {"single: just right of it", &SINGLE, 1920, 500, 0, 1},
    {"small left: on the small one", &SMALL_LEFT_OF_LARGE, 1279, 719, 1, 1},
    {"small left: first column of the large one", &SMALL_LEFT_OF_LARGE, 1280, 0, 2, 2},
    {"small left: below the small one, no display", &SMALL_LEFT_OF_LARGE, 500, 900, 0, 1},
    {"small left: below the small one, near the large", &SMALL_LEFT_OF_LARGE, 1270, 1000, 0, 2},
    {"large left: below the small one", &LARGE_LEFT_OF_SMALL, 2500, 900, 0, 2},
    {"left of origin: negative x", &LEFT_OF_ORIGIN, -1, 400, 2, 2},
    {"left of origin: above it", &LEFT_OF_ORIGIN, -640, 100, 0, 2},
    {"stacked: on the lower one", &STACKED, 1000, 1500, 2, 2},
    {"stacked: beside the lower one", &STACKED, 1800, 1500, 0, 2},
    {"stacked: far up and left", &STACKED, -500, -500, 0, 1},
};

TEST(DisplayLayout, WhichDisplayHoldsAPoint)
{
    for (const PointCase& c : pointCases) {
        SCOPED_TRACE(c.label);
        const Display* holding = c.layout->holding(c.x, c.y);
        // No display holding the point becomes id 0, which no layout here gives to a display.
        EXPECT_EQ(holding ? holding->id : 0, c.holding);
        const Display* nearest = c.layout->nearest(c.x, c.y);
        ASSERT_NE(nearest, nullptr);
        EXPECT_EQ(nearest->id, c.nearest);
    }
    // A layout without displays answers null to all three questions, so callers have to check
    // before using the result.
    const DisplayLayout none;
    EXPECT_EQ(none.holding(0, 0), nullptr);
    EXPECT_EQ(none.nearest(0, 0), nullptr);
    EXPECT_EQ(none.primaryDisplay(), nullptr);
}

// The Pet with the built-in frame size, 120 x 112, standing.
class PetHomeTest : public ::testing::Test {
protected:
    // The Pet is put together by hand from a single state with a single frame, so these tests need
    // no pet files.
    void SetUp() override
    {
        pet.states.push_back(std::make_unique<State>());
        // The vector owns the state; this plain pointer stays good as long as the state is in it.
        State* stay = pet.states.back().get();
        stay->name = "stay";
        stay->role = ROLE_STAY;
        stay->count = 1;
        stay->frames.emplace_back(SDL_CreateSurface(120, 112, SDL_PIXELFORMAT_ABGR8888));
        // The slot lets the Pet find the state by its role; it is filled before the state is
        // entered.
        pet.roleSlots[ROLE_STAY] = stay;
        pet.enterState(stay);
    }

    // The bounds the Pet walks in, compared whole and printed when they differ.
    void expectBounds(const SDL_Rect& expected) const
    {
        const SDL_Rect bounds{pet.screenX, pet.screenY, pet.screenWidth, pet.screenHeight};
        EXPECT_TRUE(SDL_RectsEqual(&bounds, &expected))
            << bounds.x << ", " << bounds.y << ", " << bounds.w << " x " << bounds.h;
    }

    Pet pet;
    PetHome home;
};

// `x` and `y` are where the Pet's own position must end up, not the middle of its picture.
struct StartCase {
    const char* label;
    const DisplayLayout* layout;
    SDL_DisplayID home;
    int x, y;
    SDL_Rect bounds;
};

// The position is the exact middle of the home display, with nothing taken off for the frame. For
// the primary listed last, x is 1280 + 1920 / 2 = 2240 and y is 1080 / 2 = 540.
const StartCase startCases[] = {
    {"single: the middle of the mode, its size", &SINGLE, 1, 960, 540, {0, 0, 1920, 1080}},
    {"small left of large: the primary small one", &SMALL_LEFT_OF_LARGE, 1, 640, 360, {0, 0, 1280, 720}},
    {"large left of small: the primary large one", &LARGE_LEFT_OF_SMALL, 1, 960, 540, {0, 0, 1920, 1080}},
    {"primary listed last", &PRIMARY_LISTED_LAST, 2, 2240, 540, {1280, 0, 1920, 1080}},
    {"no primary: the first listed", &NO_PRIMARY, 7, 640, 360, {0, 0, 1280, 720}},
};

TEST_F(PetHomeTest, StartsInTheMiddleOfThePrimaryDisplay)
{
    for (const StartCase& c : startCases) {
        SCOPED_TRACE(c.label);
        // The rows share one Pet and one home, so each start must replace all that the row before
        // left behind.
        ASSERT_TRUE(home.start(pet, *c.layout));
        EXPECT_EQ(home.id, c.home);
        EXPECT_EQ(pet.x, c.x);
        EXPECT_EQ(pet.y, c.y);
        expectBounds(c.bounds);
    }
}

TEST_F(PetHomeTest, WithoutDisplaysNothingChanges)
{
    pet.x = 5;
    pet.y = 6;
    EXPECT_FALSE(home.start(pet, DisplayLayout{}));
    EXPECT_EQ(pet.x, 5);
    EXPECT_EQ(pet.y, 6);
    // 1920 x 1080 is what a Pet has before any start, so the failed one left its bounds alone too.
    EXPECT_EQ(pet.screenWidth, 1920);
    EXPECT_EQ(pet.screenHeight, 1080);
    EXPECT_FALSE(home.follow(pet, DisplayLayout{}, false));
}

struct DropCase {
    const char* label;
    const DisplayLayout* layout;
    int pointerX, pointerY;
    SDL_Rect bounds; // the bounds it walks in afterwards
};

// The last row's pointer is in the empty area: about 280 below the small display, but 680 left of
// the large one, so the small one becomes home.
const DropCase dropCases[] = {
    {"single: anywhere", &SINGLE, 100, 100, {0, 0, 1920, 1080}},
    {"onto the large display", &SMALL_LEFT_OF_LARGE, 2000, 500, {1280, 0, 1920, 1080}},
    {"back onto the small display", &SMALL_LEFT_OF_LARGE, 10, 10, {0, 0, 1280, 720}},
    {"onto the display left of the origin", &LEFT_OF_ORIGIN, -100, 1000, {-1280, 360, 1280, 720}},
    {"onto the lower stacked display", &STACKED, 400, 1100, {320, 1080, 1280, 720}},
    {"where no display shows: the nearest", &SMALL_LEFT_OF_LARGE, 600, 1000, {0, 0, 1280, 720}},
};

TEST_F(PetHomeTest, ADropMakesTheDisplayUnderThePointerHome)
{
    for (const DropCase& c : dropCases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(home.start(pet, *c.layout));
        // As if carried by the point (60, 50) of its frame. The home is chosen by the pointer and
        // not by this corner: with the pointer at (10, 10) the corner is at (-50, -40), on no
        // display at all, and the small display is still home.
        pet.x = c.pointerX - 60;
        pet.y = c.pointerY - 50;
        home.dropped(pet, *c.layout, c.pointerX, c.pointerY);
        expectBounds(c.bounds);
        // Let go where it was: the fall and the edges bring it inside.
        EXPECT_EQ(pet.x, c.pointerX - 60);
        EXPECT_EQ(pet.y, c.pointerY - 50);
    }
}

struct ChangeCase {
    const char* label;
    const DisplayLayout* before;
    int x, y; // standing on the second display of `before`, or the first when it has one
    const DisplayLayout* after;
    int endX, endY;
    SDL_Rect bounds;
};

// Display 2 keeps its id while its place changes, and the id is what tells a moved display from a
// new one.
const DisplayLayout LARGE_ONLY_MOVED = layoutOf({{2, {0, 0, 1920, 1080}}}, 2);
const DisplayLayout SMALL_ONLY = layoutOf({{1, {0, 0, 1280, 720}}}, 1);
const DisplayLayout SINGLE_SMALLER = layoutOf({{1, {0, 0, 1280, 720}}}, 1);
// The large display sits 200 lower than before; its size and the small one are unchanged.
const DisplayLayout LARGE_MOVED_DOWN = layoutOf({{1, {0, 0, 1280, 720}}, {2, {1280, 200, 1920, 1080}}}, 1);

// The ground line is 150 above the bottom: 930 on a height of 1080, 570 on 720. Unplugged, the dog
// at 2500 would be off the small display and ends at 1158, which is 1280 - 120 - 2. Moved to the
// origin, x becomes 2500 - 1280 = 1220. Moved down by 200, 930 becomes 1130 and, in the air, 400
// becomes 600: the shift counts once.
const ChangeCase changeCases[] = {
    {"one display, smaller mode: onto the new ground line",
     &SINGLE,
     900,
     930,
     &SINGLE_SMALLER,
     900,
     570,
     {0, 0, 1280, 720}},
    {"its display unplugged: onto the one left",
     &SMALL_LEFT_OF_LARGE,
     2500,
     930,
     &SMALL_ONLY,
     1158,
     570,
     {0, 0, 1280, 720}},
    {"its display moved to the origin: moved with it",
     &SMALL_LEFT_OF_LARGE,
     2500,
     930,
     &LARGE_ONLY_MOVED,
     1220,
     930,
     {0, 0, 1920, 1080}},
    {"its display moved down: on its ground line, not twice as far down",
     &SMALL_LEFT_OF_LARGE,
     2500,
     930,
     &LARGE_MOVED_DOWN,
     2500,
     1130,
     {1280, 200, 1920, 1080}},
    {"its display moved down, the dog in the air: as far above the ground",
     &SMALL_LEFT_OF_LARGE,
     2500,
     400,
     &LARGE_MOVED_DOWN,
     2500,
     600,
     {1280, 200, 1920, 1080}},
};

TEST_F(PetHomeTest, FollowsTheDisplaysWhenTheyChange)
{
    for (const ChangeCase& c : changeCases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(home.start(pet, *c.before));
        // start() makes the primary display home, so this drop is what moves the home to the
        // display under the point. The position is set afterwards, to the row's own start.
        home.dropped(pet, *c.before, c.x + 60, c.y + 50);
        pet.x = c.x;
        pet.y = c.y;
        // The same layout again must report no change and move nothing, or the end positions below
        // would be off.
        EXPECT_FALSE(home.follow(pet, *c.before, false)) << "nothing changed yet";
        EXPECT_TRUE(home.follow(pet, *c.after, false));
        EXPECT_EQ(pet.x, c.endX);
        EXPECT_EQ(pet.y, c.endY);
        expectBounds(c.bounds);
    }
}

TEST_F(PetHomeTest, WhileDraggedOnlyTheBoundsFollow)
{
    ASSERT_TRUE(home.start(pet, SMALL_LEFT_OF_LARGE));
    home.dropped(pet, SMALL_LEFT_OF_LARGE, 2500, 500);
    pet.x = 2440;
    pet.y = 450;
    // The third argument says that the dog is being carried. Its display is gone, as in the
    // unplugged row above, but the position belongs to the pointer and stays at x 2440, well
    // outside the new bounds, until the drop.
    EXPECT_TRUE(home.follow(pet, SMALL_ONLY, true));
    EXPECT_EQ(pet.x, 2440);
    EXPECT_EQ(pet.y, 450);
    EXPECT_EQ(pet.screenWidth, 1280);
}

} // namespace
