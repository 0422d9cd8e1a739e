// The preview window under SDL's dummy video and audio drivers, driven by
// key events as a person would.
#include "SkinPreview.h"
#include "skin/SkinLoader.h"
#include "support/LogCapture.h"

#include <gtest/gtest.h>

#include <SDL3_ttf/SDL_ttf.h>

namespace {

// Runs SkinPreview without real waiting: step takes the time as an argument, and press only queues
// a key event, which takes effect at the next step. The fixture starts SDL and SDL_ttf for each
// test and stops them afterwards; the preview is a local of the test body, so it is destroyed
// while both still run. The last test goes through the preview's own loop instead.
class Preview : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here skips the test body, but TearDown still runs.
        ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_AUDIO)) << SDL_GetError();
        ASSERT_TRUE(TTF_Init());
    }
    void TearDown() override
    {
        TTF_Quit();
        SDL_Quit();
    }

    static void press(SDL_Keycode key)
    {
        SDL_Event event;
        // Clears the fields not set below, such as modifiers and repeat, which would otherwise be
        // garbage.
        SDL_zero(event);
        event.type = SDL_EVENT_KEY_DOWN;
        event.key.key = key;
        event.key.down = true;
        ASSERT_TRUE(SDL_PushEvent(&event));
    }
};

TEST_F(Preview, PlaysEachStateInTurnAndFollowsTheKeys)
{
    LogCapture quiet;
    SkinPreview preview(SkinLoader("Chibi").load(), "Chibi");
    ASSERT_TRUE(preview.open()) << SDL_GetError();
    EXPECT_STREQ(SDL_GetWindowTitle(preview.window.get()), "nalvu-skin preview: Chibi");

    // "jump": 4 frames of 200 ms, then the next State after 2 s.
    const uint64_t t0 = 1000;
    preview.enterState(0, t0);
    preview.step(t0);
    EXPECT_EQ(preview.caption.rfind("1/17  jump | image hyppaa, 4 frames, 200 ms", 0), 0u) << preview.caption;
    preview.step(t0 + 199);
    EXPECT_EQ(preview.frameIndex, 0);
    preview.step(t0 + 200);
    EXPECT_EQ(preview.frameIndex, 1);
    // One call can pass several frames: 650 / 200 gives frame 3, straight from frame 1. At 800 the
    // fourth frame's time is over and the index wraps to 0.
    preview.step(t0 + 650);
    EXPECT_EQ(preview.frameIndex, 3);
    preview.step(t0 + 800);
    EXPECT_EQ(preview.frameIndex, 0);
    preview.step(t0 + SkinPreview::MIN_STATE_MS);
    EXPECT_EQ(preview.stateIndex, 1u);

    // Keys: next and previous State, wrapping round.
    uint64_t now = 5000;
    press(SDLK_RIGHT);
    preview.step(now);
    EXPECT_EQ(preview.stateIndex, 2u);
    // Three queued presses are all handled by one step: 2 to 1, to 0, then round to 16, the last
    // of 17.
    press(SDLK_LEFT);
    press(SDLK_LEFT);
    press(SDLK_LEFT);
    preview.step(now);
    EXPECT_EQ(preview.stateIndex, 16u);
    EXPECT_NE(preview.caption.find("hang"), std::string::npos);

    // Frame by frame: "." and "," pause and step; time then changes nothing.
    press(SDLK_RIGHT); // round to "jump"
    // The press that pauses also steps, so two presses lead from frame 0 to frame 2.
    press(SDLK_PERIOD);
    press(SDLK_PERIOD);
    preview.step(now);
    EXPECT_EQ(preview.stateIndex, 0u);
    EXPECT_TRUE(preview.paused);
    EXPECT_EQ(preview.frameIndex, 2);
    press(SDLK_COMMA);
    preview.step(now + 10000);
    EXPECT_EQ(preview.frameIndex, 1);
    EXPECT_EQ(preview.stateIndex, 0u);
    EXPECT_NE(preview.caption.find("paused"), std::string::npos);
    // Resuming does not make up for the paused time: frame 1 stays at this step and gives way 200
    // ms later.
    press(SDLK_SPACE);
    preview.step(now + 10000);
    EXPECT_FALSE(preview.paused);
    preview.step(now + 10200);
    EXPECT_EQ(preview.frameIndex, 2);

    // "bark" plays its clip through the audio device; M silences it.
    now = 20000;
    // Entered by index, so the name check below fails if the skin's States are reordered.
    preview.enterState(7, now);
    preview.step(now);
    EXPECT_EQ(preview.skin.states[7]->name, "bark");
    EXPECT_TRUE(preview.sound.open);
    EXPECT_NE(preview.caption.find("sound on"), std::string::npos);
    press(SDLK_M);
    // The time is unchanged, so it is the key and not the clip's end that closes the sound.
    preview.step(now);
    EXPECT_FALSE(preview.sound.open);
    EXPECT_NE(preview.caption.find("sound off"), std::string::npos);

    press(SDLK_ESCAPE);
    preview.step(now);
    EXPECT_TRUE(preview.quit);
}

TEST_F(Preview, ClosingTheWindowEndsIt)
{
    LogCapture quiet;
    SkinPreview preview(SkinLoader("Tavallinen").load(), "Tavallinen");
    ASSERT_TRUE(preview.open());
    SDL_Event event;
    SDL_zero(event);
    event.type = SDL_EVENT_WINDOW_CLOSE_REQUESTED;
    // The request carries the ID of the preview's own window, as a real one would.
    event.window.windowID = SDL_GetWindowID(preview.window.get());
    // Queued before run, which loops on this same thread and would otherwise have nothing to end
    // it.
    ASSERT_TRUE(SDL_PushEvent(&event));
    preview.run();
    EXPECT_TRUE(preview.quit);
}

} // namespace
