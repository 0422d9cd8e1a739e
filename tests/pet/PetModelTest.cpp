// Entering States, the frame and sound accessors, and the random choice.
#include "pet/PetTestSupport.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <map>

namespace {

TEST(PetModel, EnterStateRestartsFrameAndSound)
{
    Pet pet;
    State* stay = addState(pet, {"stay", ROLE_STAY, true, true});
    stay->clip.played = true;
    pet.frameIndex = 3;
    pet.enterState(stay);
    EXPECT_EQ(pet.current, stay);
    EXPECT_EQ(pet.frameIndex, 0);
    EXPECT_FALSE(stay->clip.played);
    EXPECT_TRUE(pet.soundChanged());
    EXPECT_FALSE(pet.soundChanged());
    EXPECT_EQ(pet.currentSound(), &stay->clip);
}

TEST(PetModel, EmptySlotsAndNullStatesChangeNothing)
{
    LogCapture log;
    Pet pet;
    State* flop = addState(pet, {"flop", ROLE_FLOP, true, false});
    pet.enterState(flop);
    pet.frameIndex = 2;
    pet.soundChanged();
    const int32_t roles[] = {ROLE_NONE, ROLE_STAY, ROLE_DROP, ROLE_HANG, -1, 9, 1000};
    for (int32_t role : roles) {
        pet.setRole(role);
    }
    pet.enterState(nullptr);
    EXPECT_EQ(pet.current, flop);
    EXPECT_EQ(pet.frameIndex, 2);
    EXPECT_FALSE(pet.soundChanged());
    pet.setRole(ROLE_FLOP);
    EXPECT_EQ(pet.frameIndex, 0);
    // Each empty slot of a role is told once.
    for (const char* role : {"none", "stay", "drop", "hang"}) {
        EXPECT_EQ(log.count(std::string("skin has no \"") + role + "\" State; staying in the current one"), 1)
            << log.text();
    }
}

TEST(PetModel, CurrentFrameIsNullWhenThereIsNothingToShow)
{
    Pet pet;
    EXPECT_EQ(pet.currentFrame(), nullptr);
    EXPECT_EQ(pet.currentSound(), nullptr);
    EXPECT_EQ(pet.iconFrame(), nullptr);

    State* walk = addState(pet, {"walk", ROLE_NONE, true, false, 0, 0, 3});
    pet.enterState(walk);
    pet.frameIndex = 2;
    EXPECT_EQ(pet.currentFrame(), walk->frames[2].get());
    pet.frameIndex = 3; // beyond the frames
    EXPECT_EQ(pet.currentFrame(), nullptr);
    pet.frameIndex = -1;
    EXPECT_EQ(pet.currentFrame(), nullptr);

    walk->frames[1].reset(); // a frame that failed to load
    pet.frameIndex = 1;
    EXPECT_EQ(pet.currentFrame(), nullptr);

    State* empty = addState(pet, {"empty", ROLE_NONE, true, false, 0, 0, 0, 100, 0});
    pet.enterState(empty);
    EXPECT_EQ(pet.currentFrame(), nullptr);
}

TEST(PetModel, IconFrameIsStaysFirstFrame)
{
    Pet pet;
    addState(pet, {"walk", ROLE_NONE, true, false});
    EXPECT_EQ(pet.iconFrame(), nullptr); // no stay
    State* bare = addState(pet, {"stay", ROLE_STAY, true, true, 0, 0, 0, 100, 0});
    EXPECT_EQ(pet.iconFrame(), nullptr); // stay without frames
    State* stay = addState(pet, {"stay", ROLE_STAY, true, true, 0, 0, 2});
    EXPECT_NE(bare, stay);
    EXPECT_EQ(pet.iconFrame(), stay->frames[0].get());
}

TEST(PetModel, RandomChoiceDrawsEveryPoolStateAndOnlyThose)
{
    SDL_srand(1234);
    Pet pet;
    addStandardStates(pet); // pool: stay, jump, fast_right, fast_left, right, left
    State* flop = findState(pet, "flop");
    std::map<std::string, int> seen;
    uint64_t now = 0;
    for (int period = 0; period < 400; ++period) {
        // Start every period from an interruptible State on the ground that
        // is not in the pool, so each draw is visible.
        pet.enterState(flop);
        pet.y = 930;
        pet.x = 900;
        now += Pet::CHOICE_PERIOD;
        pet.stepTime = now;
        pet.frameTime = now;
        pet.update(now, false);
        ASSERT_NE(pet.current, flop);
        ++seen[pet.current->name];
    }
    const std::map<std::string, int> pool = {{"stay", 0},      {"jump", 0},  {"fast_right", 0},
                                             {"fast_left", 0}, {"right", 0}, {"left", 0}};
    EXPECT_EQ(seen.size(), pool.size());
    for (const auto& [name, n] : seen) {
        EXPECT_EQ(pool.count(name), 1u) << name;
        EXPECT_GT(n, 20) << name;
    }
}

TEST(PetModel, RandomChoiceWithEmptyPoolKeepsTheState)
{
    Pet pet;
    State* flop = addState(pet, {"flop", ROLE_FLOP, true, false});
    pet.enterState(flop);
    pet.soundChanged();
    pet.pickRandomState();
    pet.update(Pet::CHOICE_PERIOD, false);
    EXPECT_EQ(pet.current, flop);
    EXPECT_FALSE(pet.soundChanged());
    EXPECT_EQ(pet.choiceTime, Pet::CHOICE_PERIOD);
}

// Before its owner places it, a hand-built Pet starts in the top-left corner
// of a 1920 x 1080 screen, with every clock at 0 and nothing entered yet.
TEST(PetModel, AFreshPetFallsAndWalksWithinAFullHdScreen)
{
    Pet pet;
    EXPECT_FALSE(pet.soundChanged());
    State* drop = addState(pet, {"drop", ROLE_DROP, false, false, 0, 10, 4, 100});
    State* flop = addState(pet, {"flop", ROLE_FLOP, true, false});
    State* fastRight = addState(pet, {"fast_right", ROLE_FAST_RIGHT, true, false, 5, 0, 6, 50});
    State* fastLeft = addState(pet, {"fast_left", ROLE_FAST_LEFT, true, false, -5, 0, 6, 50});
    pet.current = drop; // set by hand: its first frame shows
    EXPECT_EQ(pet.currentFrame(), drop->frames[0].get());

    // The first step comes one step period after time 0; the first frame
    // change at 100.
    pet.update(Pet::STEP_PERIOD - 1, false);
    EXPECT_EQ(pet.y, 0);
    pet.update(Pet::STEP_PERIOD, false);
    EXPECT_EQ(pet.x, 0);
    EXPECT_EQ(pet.y, 10);
    EXPECT_EQ(pet.frameIndex, 0);
    pet.update(100, false);
    EXPECT_EQ(pet.frameIndex, 1);

    // It falls to the ground line above the bottom of 1080.
    uint64_t now = 100;
    while (pet.current == drop && now < 100000) {
        pet.update(now += Pet::STEP_PERIOD, false);
    }
    EXPECT_EQ(pet.current, flop);
    EXPECT_EQ(pet.y, 1080 - Pet::GROUND_ABOVE_BOTTOM);

    // Both runs away work (the slots reach the last role), and the right
    // edge of 1920 sends it back inside, by its 120-pixel frame.
    pet.runAway(-1);
    EXPECT_EQ(pet.current, fastLeft);
    pet.enterState(flop);
    pet.runAway(1);
    EXPECT_EQ(pet.current, fastRight);
    pet.x = 1790;
    for (int i = 0; i < 3; ++i) {
        pet.moveStep();
    }
    EXPECT_EQ(pet.x, 1920 - 120 - Pet::EDGE_GAP);
}

} // namespace
