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

// What the three clocks do at each call, and how long each call lets the
// caller sleep: the walker steps one pixel every 25 ms, shows its next frame
// every 40 ms, and draws a new State every 5 s (its pool is empty).
TEST(PetClock, EachCallRunsWhatIsDueAndSaysHowLongToSleep)
{
    struct Call {
        uint64_t now;
        uint64_t wait;
        int32_t x;
        int32_t frame;
    };
    const Call calls[] = {
        {1, 24, 100, 0},     // the first step is due at 25
        {25, 15, 101, 0},    // stepped; the frame is due at 40
        {40, 10, 101, 1},    // next frame; the step is due at 50
        {63, 12, 102, 1},    // a late step keeps the 25 ms rhythm: next at 75
        {75, 5, 103, 1},     //
        {80, 20, 103, 2},    // next frame; the step is due at 100
        {400, 25, 104, 3},   // far behind: each clock restarts from now
        {440, 10, 105, 0},   // the last frame wraps to the first
        {4990, 10, 106, 1},  // the behaviour clock is due at 5000
        {5000, 15, 106, 1},  // an empty pool changes nothing
        {40000, 25, 107, 2}, // after a long sleep every clock starts again from now
        {40030, 10, 108, 2}, // slept 5 ms too long: the rhythm is kept
        {40100, 0, 109, 3},  // two steps and two frames behind: one of each a call,
        {40100, 0, 110, 0},  // and no sleep while anything is overdue
        {40100, 20, 111, 0}, // caught up
    };
    Walker w(40, 4);
    for (const Call& c : calls) {
        EXPECT_EQ(w.pet.update(c.now, false), c.wait) << "now " << c.now;
        EXPECT_EQ(w.pet.x, c.x) << "now " << c.now;
        EXPECT_EQ(w.pet.frameIndex, c.frame) << "now " << c.now;
    }
}

// A loop that sleeps as long as it is told sees every step and every frame.
TEST(PetClock, SleepingAsToldMissesNothing)
{
    Walker w(40, 4);
    uint64_t now = 0;
    int calls = 0;
    while (now < 1000) {
        now += w.pet.update(now, false);
        ASSERT_LT(++calls, 1000);
    }
    EXPECT_EQ(now, 1000u); // never woken late
    // At 1000 the 40th step and the 25th frame are both due.
    EXPECT_EQ(w.pet.update(now, false), 25u);
    EXPECT_EQ(w.pet.x, 100 + 40);
    EXPECT_EQ(w.pet.frameIndex, 25 % 4);
}

TEST(PetClock, NeverSleepsMoreThanOneStep)
{
    Walker w(40, 4);
    uint64_t now = 0;
    const uint64_t jumps[] = {1, 7, 13, 25, 26, 3, 151, 40, 0, 5000, 31000, 2};
    for (int round = 0; round < 200; ++round) {
        now += jumps[round % (sizeof jumps / sizeof jumps[0])];
        ASSERT_LE(w.pet.update(now, false), 25u) << "now " << now;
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
