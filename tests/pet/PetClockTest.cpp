// The three clocks of Pet::update, driven by a fake time.
#include "pet/PetTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <string>
#include <vector>

namespace {

constexpr uint64_t STEP = Pet::STEP_PERIOD;
constexpr uint64_t CHOICE = Pet::CHOICE_PERIOD;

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

TEST(PetClock, MotionStepsOncePerStepPeriod)
{
    Walker w;
    EXPECT_EQ(w.pet.update(10, false), STEP - 10);
    EXPECT_EQ(w.pet.x, 100);
    EXPECT_EQ(w.pet.update(STEP, false), STEP);
    EXPECT_EQ(w.pet.x, 101);
    EXPECT_EQ(w.pet.stepTime, STEP);
    w.pet.update(2 * STEP - 1, false);
    EXPECT_EQ(w.pet.x, 101);
}

TEST(PetClock, MotionCatchUpRule)
{
    struct Case {
        uint64_t now;
        uint64_t stepTime;
    };
    // Previous step at 100: a late call runs one step; only more than
    // STEP_CATCH_UP late makes the clock jump to now.
    const uint64_t last = 100;
    const uint64_t catchUp = last + Pet::STEP_CATCH_UP;
    const Case cases[] = {
        {last + STEP + 15, last + STEP}, {catchUp, last + STEP}, {catchUp + 1, catchUp + 1}, {CHOICE, CHOICE}};
    for (const Case& c : cases) {
        Walker w;
        w.pet.stepTime = last;
        w.pet.frameTime = c.now;
        w.pet.choiceTime = c.now;
        w.pet.update(c.now, false);
        EXPECT_EQ(w.pet.x, 101) << "now " << c.now;
        EXPECT_EQ(w.pet.stepTime, c.stepTime) << "now " << c.now;
    }
}

TEST(PetClock, FrameAdvanceKeepsRhythmUpToTheCatchUpIntervals)
{
    Walker w(100, 3);
    const uint64_t behind = Pet::FRAME_CATCH_UP_INTERVALS * 100;
    w.pet.stepTime = 100000; // keep motion out of the way
    w.pet.choiceTime = 100000;
    w.pet.update(99, false);
    EXPECT_EQ(w.pet.frameIndex, 0);
    w.pet.update(100, false);
    EXPECT_EQ(w.pet.frameIndex, 1);
    EXPECT_EQ(w.pet.frameTime, 100u);
    // Less than the catch-up intervals behind: the rhythm is kept.
    w.pet.update(100 + behind - 50, false);
    EXPECT_EQ(w.pet.frameIndex, 2);
    EXPECT_EQ(w.pet.frameTime, 200u);
    // More than that behind: restart from now; the last frame wraps to the
    // first.
    const uint64_t late = 200 + behind + 200;
    w.pet.update(late, false);
    EXPECT_EQ(w.pet.frameIndex, 0);
    EXPECT_EQ(w.pet.frameTime, late);
}

TEST(PetClock, SingleFrameStateStaysOnItsFrame)
{
    Walker w(100, 1);
    for (uint64_t now = 0; now < 2000; now += STEP) {
        w.pet.update(now, false);
        EXPECT_EQ(w.pet.frameIndex, 0);
    }
}

TEST(PetClock, BehaviourClockAndItsCatchUpRule)
{
    Walker w;
    State* other = addState(w.pet, {"other", ROLE_NONE, true, true});
    w.pet.update(CHOICE - 1, false);
    EXPECT_EQ(w.pet.current, w.walk);
    w.pet.update(CHOICE, false);
    EXPECT_EQ(w.pet.current, other);
    EXPECT_EQ(w.pet.choiceTime, CHOICE);
    // One period per call while less than CHOICE_CATCH_UP behind.
    w.pet.update(CHOICE + Pet::CHOICE_CATCH_UP - 1, false);
    EXPECT_EQ(w.pet.choiceTime, 2 * CHOICE);
    // CHOICE_CATCH_UP or more behind: jump to now.
    w.pet.choiceTime = 2 * CHOICE;
    w.pet.update(2 * CHOICE + Pet::CHOICE_CATCH_UP, false);
    EXPECT_EQ(w.pet.choiceTime, 2 * CHOICE + Pet::CHOICE_CATCH_UP);
}

TEST(PetClock, NonInterruptibleStateKeepsGoingWhileClockAdvances)
{
    Pet pet;
    State* drop = addState(pet, {"drop", ROLE_DROP, false, false, 0, 0});
    addState(pet, {"other", ROLE_NONE, true, true});
    pet.enterState(drop);
    pet.choiceTime = 1000;
    pet.update(1000 + CHOICE, false);
    EXPECT_EQ(pet.current, drop);
    EXPECT_EQ(pet.choiceTime, 1000 + CHOICE);
}

// What the three clocks do at each call, and how long each call lets the
// caller sleep: the walker steps one pixel every 25 ms, shows its next frame
// every 40 ms, and draws a new State every 5 s (its pool is empty).
TEST(PetClock, EachCallRunsWhatIsDueAndSaysHowLongToSleep)
{
    // The times below are worked out by hand for these clocks.
    static_assert(Pet::STEP_PERIOD == 25 && Pet::STEP_CATCH_UP == 150, "a 25 ms step, restarted 150 ms late");
    static_assert(Pet::CHOICE_PERIOD == 5000 && Pet::CHOICE_CATCH_UP == 30000, "a 5 s behaviour, restarted 30 s late");
    static_assert(Pet::FRAME_CATCH_UP_INTERVALS == 6, "frames restarted six intervals late");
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
    // At 1000 the last step and the 25th frame (of 40 ms) are both due.
    EXPECT_EQ(w.pet.update(now, false), STEP);
    EXPECT_EQ(w.pet.x, int32_t(100 + 1000 / STEP));
    EXPECT_EQ(w.pet.frameIndex, 25 % 4);
}

// Frames whose interval is a whole number of steps come due with a step, so
// a loop that sleeps as told wakes only for the steps: the first frame after
// the clocks fell out of step (a drag's release, a late clock restarted)
// moves by less than a step, and the rhythm holds from then on. Other
// intervals keep their own times.
TEST(PetClock, FramesOfWholeStepIntervalsComeDueWithSteps)
{
    struct Case {
        int32_t interval;
        uint64_t stepTime;
        uint64_t frameTime;
        bool onSteps;
    };
    // The last step was at stepTime, the last frame at frameTime.
    const Case cases[] = {
        {100, 1010, 1000, true}, // the next frame moves earlier, to 1085
        {100, 1013, 1000, true}, // to 1088
        {100, 1000, 910, true},  // later, to 1025: the step before it is gone
        {50, 1007, 990, true},   // to 1032
        {200, 1003, 990, true},  // to 1178
        {25, 1001, 1000, true},  // later, to 1026
        {120, 1000, 990, false}, // not a whole number of steps: untouched
        {40, 1000, 990, false},  //
    };
    for (const Case& c : cases) {
        Walker w(c.interval, 1000); // a long animation: no wrap needed
        w.pet.stepTime = c.stepTime;
        w.pet.frameTime = c.frameTime;
        w.pet.choiceTime = 100000; // no new behaviour in the way
        uint64_t now = c.stepTime;
        const uint64_t end = now + 3000;
        now += w.pet.update(now, false);
        int calls = 0;
        std::vector<uint64_t> frames; // when each new frame was shown
        int32_t shown = w.pet.frameIndex;
        while (now < end) {
            const uint64_t at = now;
            now += w.pet.update(at, false);
            ++calls;
            if (w.pet.frameIndex != shown) {
                shown = w.pet.frameIndex;
                frames.push_back(at);
            }
        }
        const std::string what = "interval " + std::to_string(c.interval) + " step " + std::to_string(c.stepTime) +
                                 " frame " + std::to_string(c.frameTime);
        ASSERT_GE(frames.size(), 3u) << what;
        // Every step ran, one a call; no frame was skipped.
        EXPECT_EQ(w.pet.x, int32_t(100 + (w.pet.stepTime - c.stepTime) / STEP)) << what;
        // The first frame comes within a step of when it was due.
        const int64_t firstDue = static_cast<int64_t>(c.frameTime) + c.interval;
        EXPECT_LT(std::abs(static_cast<int64_t>(frames[0]) - firstDue), static_cast<int64_t>(STEP)) << what;
        for (size_t i = 1; i < frames.size(); ++i) {
            EXPECT_EQ(frames[i] - frames[i - 1], uint64_t(c.interval)) << what << ", frame " << i;
        }
        if (c.onSteps) {
            for (uint64_t t : frames) {
                EXPECT_EQ((t - c.stepTime) % STEP, 0u) << what << ", frame at " << t;
            }
            // Nothing but the steps woke the loop.
            EXPECT_EQ(uint64_t(calls), (w.pet.stepTime - c.stepTime) / STEP) << what;
        } else {
            EXPECT_EQ(frames[0], uint64_t(firstDue)) << what;
        }
    }
}

// A State that does not move needs no wake-up of its own for its steps,
// which would change nothing: they start again from each new frame. The
// loop still wakes at least every step, the frames keep their rhythm, and
// the first step of a State that moves again comes within a step.
TEST(PetClock, StandingStillTheStepsFollowTheFrames)
{
    struct Case {
        int32_t interval;
        int callsPerSecond; // how often a loop that sleeps as told wakes
    };
    const Case cases[] = {
        {20, 50},  // only for the frames
        {120, 42}, // 1000 / 120 frames, each followed by four steps of 25
        {100, 40}, //
        {40, 50},  // a frame, a step 25 ms after it, the next frame 15 ms later
    };
    for (const Case& c : cases) {
        Pet pet;
        State* still = addState(pet, {"still", ROLE_NONE, true, false, 0, 0, 1000, c.interval});
        State* walk = addState(pet, {"walk", ROLE_NONE, true, false, 1, 0, 4, 1000});
        pet.enterState(still);
        pet.x = 100;
        pet.y = 930;
        pet.choiceTime = 1000000; // no new behaviour in the way
        uint64_t now = 0;
        now += pet.update(now, false);
        int calls = 0;
        std::vector<uint64_t> frames;
        int32_t shown = pet.frameIndex;
        while (now < 6000) {
            const uint64_t at = now;
            const uint64_t wait = pet.update(at, false);
            ASSERT_LE(wait, STEP) << "interval " << c.interval << ", now " << at;
            now += wait;
            if (at >= 1000) {
                ++calls;
            }
            if (pet.frameIndex != shown) {
                shown = pet.frameIndex;
                frames.push_back(at);
            }
        }
        EXPECT_NEAR(calls / 5.0, c.callsPerSecond, 1) << "interval " << c.interval;
        EXPECT_EQ(pet.x, 100) << "interval " << c.interval;
        for (size_t i = 1; i < frames.size(); ++i) {
            ASSERT_EQ(frames[i] - frames[i - 1], uint64_t(c.interval)) << "interval " << c.interval;
        }

        // Moving again: the first step within a step's time, then every step.
        pet.enterState(walk);
        const uint64_t turned = now;
        uint64_t firstStep = 0;
        while (now < turned + 1000) {
            const uint64_t at = now;
            const int32_t x = pet.x;
            now += pet.update(at, false);
            if (pet.x != x && firstStep == 0) {
                firstStep = at;
            }
        }
        EXPECT_GT(firstStep, 0u) << "interval " << c.interval;
        EXPECT_LE(firstStep - turned, STEP) << "interval " << c.interval;
        EXPECT_NEAR(pet.x - 100, int32_t(1000 / STEP), 1) << "interval " << c.interval;
    }
}

TEST(PetClock, NeverSleepsMoreThanOneStep)
{
    Walker w(40, 4);
    uint64_t now = 0;
    const uint64_t jumps[] = {1, 7, 13, STEP, STEP + 1, 3, Pet::STEP_CATCH_UP + 1, 40, 0, CHOICE, 31000, 2};
    for (int round = 0; round < 200; ++round) {
        now += jumps[round % (sizeof jumps / sizeof jumps[0])];
        ASSERT_LE(w.pet.update(now, false), STEP) << "now " << now;
    }
}

TEST(PetClock, DraggingFreezesMotionAndBehaviourButNotFrames)
{
    Walker w(100, 4);
    State* other = addState(w.pet, {"other", ROLE_NONE, true, true});
    w.pet.update(STEP, false);
    const int32_t x = w.pet.x;
    uint64_t wait = 1;
    const uint64_t released = CHOICE + 1000; // held past the time of a new behaviour
    for (uint64_t now = 50; now <= released; now += 50) {
        wait = w.pet.update(now, true);
    }
    EXPECT_EQ(w.pet.x, x);
    EXPECT_EQ(w.pet.current, w.walk);
    EXPECT_EQ(w.pet.stepTime, STEP);
    EXPECT_EQ(w.pet.choiceTime, 0u);
    EXPECT_NE(w.pet.frameTime, 0u); // frames kept advancing
    EXPECT_EQ(wait, 0u);            // the frozen clocks are overdue

    w.pet.release(released);
    EXPECT_EQ(w.pet.stepTime, released);
    EXPECT_EQ(w.pet.choiceTime, released);
    w.pet.update(released + CHOICE - 1, false);
    EXPECT_EQ(w.pet.current, w.walk);
    w.pet.update(released + CHOICE, false);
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
    EXPECT_EQ(wait, STEP - 10);
}

TEST(PetClock, UpdateWithoutStatesIsHarmless)
{
    Pet pet;
    EXPECT_EQ(pet.update(0, false), STEP);
    EXPECT_EQ(pet.update(10, false), STEP - 10);
    EXPECT_EQ(pet.update(CHOICE + 1000, false), STEP);
    EXPECT_EQ(pet.current, nullptr);
}

} // namespace
