// The three clocks of Pet::update, driven by a fake time.
#include "pet/PetTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// A Pet on the ground in one walking State: each motion step moves x by 1.
struct Walker {
    Pet pet;
    State* walk;
    explicit Walker(int32_t interval = 1000, int32_t count = 4)
    {
        walk = addState(pet, {"walk", ROLE_NONE, true, false, 1, 0, count, interval});
        pet.enterState(walk);
        pet.x = 100;
        pet.y = 930;
    }
};

TEST(PetClock, MotionStepsEvery25Milliseconds)
{
    Walker w;
    EXPECT_EQ(w.pet.update(10, false), 15u);
    EXPECT_EQ(w.pet.x, 100);
    EXPECT_EQ(w.pet.update(25, false), 25u);
    EXPECT_EQ(w.pet.x, 101);
    EXPECT_EQ(w.pet.stepTime, 25u);
    w.pet.update(49, false);
    EXPECT_EQ(w.pet.x, 101);
}

TEST(PetClock, MotionCatchUpRule)
{
    struct Case {
        uint64_t now;
        uint64_t stepTime;
    };
    // Previous step at 100: a late call runs one step; only more than
    // 150 ms late makes the clock jump to now.
    const Case cases[] = {{140, 125}, {250, 125}, {251, 251}, {5000, 5000}};
    for (const Case& c : cases) {
        Walker w;
        w.pet.stepTime = 100;
        w.pet.frameTime = c.now;
        w.pet.choiceTime = c.now;
        w.pet.update(c.now, false);
        EXPECT_EQ(w.pet.x, 101) << "now " << c.now;
        EXPECT_EQ(w.pet.stepTime, c.stepTime) << "now " << c.now;
    }
}

TEST(PetClock, FrameAdvanceKeepsRhythmUpToSixIntervals)
{
    Walker w(100, 3);
    w.pet.stepTime = 100000; // keep motion out of the way
    w.pet.choiceTime = 100000;
    w.pet.update(99, false);
    EXPECT_EQ(w.pet.frameIndex, 0);
    w.pet.update(100, false);
    EXPECT_EQ(w.pet.frameIndex, 1);
    EXPECT_EQ(w.pet.frameTime, 100u);
    // 100 + 6 * 100 = 700 is not before 650: the rhythm is kept.
    w.pet.update(650, false);
    EXPECT_EQ(w.pet.frameIndex, 2);
    EXPECT_EQ(w.pet.frameTime, 200u);
    // 200 + 600 = 800 is before 1000: restart from now; the last frame
    // wraps to the first.
    w.pet.update(1000, false);
    EXPECT_EQ(w.pet.frameIndex, 0);
    EXPECT_EQ(w.pet.frameTime, 1000u);
}

TEST(PetClock, SingleFrameStateStaysOnItsFrame)
{
    Walker w(100, 1);
    for (uint64_t now = 0; now < 2000; now += 25) {
        w.pet.update(now, false);
        EXPECT_EQ(w.pet.frameIndex, 0);
    }
}

TEST(PetClock, BehaviourClockAndThirtySecondRule)
{
    Walker w;
    State* other = addState(w.pet, {"other", ROLE_NONE, true, true});
    w.pet.update(4999, false);
    EXPECT_EQ(w.pet.current, w.walk);
    w.pet.update(5000, false);
    EXPECT_EQ(w.pet.current, other);
    EXPECT_EQ(w.pet.choiceTime, 5000u);
    // One period per call while less than 30 s behind.
    w.pet.update(34999, false);
    EXPECT_EQ(w.pet.choiceTime, 10000u);
    // 30 s or more behind: jump to now.
    w.pet.choiceTime = 10000;
    w.pet.update(40000, false);
    EXPECT_EQ(w.pet.choiceTime, 40000u);
}

TEST(PetClock, NonInterruptibleStateKeepsGoingWhileClockAdvances)
{
    Pet pet;
    State* drop = addState(pet, {"drop", ROLE_DROP, false, false, 0, 0});
    addState(pet, {"other", ROLE_NONE, true, true});
    pet.enterState(drop);
    pet.choiceTime = 1000;
    pet.update(6000, false);
    EXPECT_EQ(pet.current, drop);
    EXPECT_EQ(pet.choiceTime, 6000u);
}

TEST(PetClock, ResultIsTheNextDeadlineAndNeverAbove25)
{
    Walker w(40, 4);
    uint64_t now = 0;
    const uint64_t jumps[] = {1, 7, 13, 25, 26, 3, 151, 40, 0, 5000, 31000, 2};
    for (int round = 0; round < 200; ++round) {
        now += jumps[round % (sizeof jumps / sizeof jumps[0])];
        const uint64_t wait = w.pet.update(now, false);
        ASSERT_LE(wait, 25u) << "now " << now;
        const uint64_t due = std::min({w.pet.stepTime + 25, w.pet.choiceTime + 5000, w.pet.frameTime + 40});
        EXPECT_EQ(wait, due > now ? due - now : 0) << "now " << now;
    }
}

TEST(PetClock, DraggingFreezesMotionAndBehaviourButNotFrames)
{
    Walker w(100, 4);
    State* other = addState(w.pet, {"other", ROLE_NONE, true, true});
    w.pet.update(25, false);
    const int32_t x = w.pet.x;
    uint64_t wait = 1;
    for (uint64_t now = 50; now <= 6000; now += 50) {
        wait = w.pet.update(now, true);
    }
    EXPECT_EQ(w.pet.x, x);
    EXPECT_EQ(w.pet.current, w.walk);
    EXPECT_EQ(w.pet.stepTime, 25u);
    EXPECT_EQ(w.pet.choiceTime, 0u);
    EXPECT_NE(w.pet.frameTime, 0u); // frames kept advancing
    EXPECT_EQ(wait, 0u);            // the frozen clocks are overdue

    w.pet.release(6000);
    EXPECT_EQ(w.pet.stepTime, 6000u);
    EXPECT_EQ(w.pet.choiceTime, 6000u);
    w.pet.update(10999, false);
    EXPECT_EQ(w.pet.current, w.walk);
    w.pet.update(11000, false);
    EXPECT_EQ(w.pet.current, other);
}

TEST(PetClock, IntervalZeroAdvancesEveryCall)
{
    Walker w(0, 3);
    w.pet.update(0, false);
    EXPECT_EQ(w.pet.frameIndex, 1);
    EXPECT_EQ(w.pet.update(1, false), 0u);
    EXPECT_EQ(w.pet.frameIndex, 2);
    w.pet.update(1, false);
    EXPECT_EQ(w.pet.frameIndex, 0);
}

TEST(PetClock, NegativeIntervalBehavesAsZero)
{
    Walker w(-100, 3);
    w.pet.frameTime = 500;
    EXPECT_EQ(w.pet.update(500, false), 0u);
    EXPECT_EQ(w.pet.frameIndex, 1);
    EXPECT_EQ(w.pet.frameTime, 500u); // never moved backwards
    w.pet.update(700, false);
    EXPECT_EQ(w.pet.frameTime, 700u);
}

TEST(PetClock, HugeIntervalDoesNotOverflow)
{
    Walker w(std::numeric_limits<int32_t>::max(), 3);
    const uint64_t wait = w.pet.update(10, false);
    EXPECT_EQ(w.pet.frameIndex, 0);
    EXPECT_EQ(wait, 15u);
}

TEST(PetClock, UpdateWithoutStatesIsHarmless)
{
    Pet pet;
    EXPECT_EQ(pet.update(0, false), 25u);
    EXPECT_EQ(pet.update(10, false), 15u);
    EXPECT_EQ(pet.update(6000, false), 25u);
    EXPECT_EQ(pet.current, nullptr);
}

} // namespace
