#include "sound/SoundPlayer.h"
#include "ClipFixture.h"
#include "support/LogCapture.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Headless: SDL's dummy audio driver opens a device and consumes data in
// real time without making a sound. Chosen here rather than left to the
// environment, so that a machine without sound hardware runs the same way.
// Clips are declared before the player in every test: a clip must outlive
// the stream that reads it, and the player stops its stream when destroyed.
class SoundPlayerTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        SDL_SetHintWithPriority(SDL_HINT_AUDIO_DRIVER, "dummy", SDL_HINT_OVERRIDE);
        ASSERT_TRUE(SDL_Init(SDL_INIT_AUDIO)) << SDL_GetError();
    }
    void TearDown() override
    {
        SDL_Quit();
        SDL_ResetHints();
    }
};

bool becomesPlayed(SoundClip& clip)
{
    return waitFor([&] { return clip.played.load(); }, 2000);
}

// The callback is not called for `ms` milliseconds after the flag is cleared.
bool staysUnplayed(SoundClip& clip, Uint64 ms)
{
    clip.played = false;
    SDL_Delay(static_cast<Uint32>(ms));
    return !clip.played.load();
}

TEST_F(SoundPlayerTest, StartsClosed)
{
    SoundPlayer player;
    EXPECT_EQ(player.stream, nullptr);
    EXPECT_FALSE(player.open);
    player.stop(); // nothing to stop
    player.stop();
    EXPECT_FALSE(player.open);
}

TEST_F(SoundPlayerTest, SilentOrMissingClipOpensNothing)
{
    SoundClip silent;
    SoundPlayer player;
    player.play(&silent);
    EXPECT_FALSE(player.open);
    player.play(nullptr);
    EXPECT_FALSE(player.open);
    EXPECT_EQ(player.stream, nullptr);
}

TEST_F(SoundPlayerTest, SoundingClipOpensStreamAndIsQueued)
{
    ToneClip tone(0.1, false);
    SoundPlayer player;
    player.play(&tone.clip);
    ASSERT_TRUE(player.open);
    ASSERT_NE(player.stream, nullptr);
    EXPECT_FALSE(SDL_AudioStreamDevicePaused(player.stream.get()));
    EXPECT_TRUE(becomesPlayed(tone.clip));

    SDL_AudioSpec src{};
    ASSERT_TRUE(SDL_GetAudioStreamFormat(player.stream.get(), &src, nullptr));
    EXPECT_EQ(src.format, SDL_AUDIO_F32);
    EXPECT_EQ(src.channels, 1);
    EXPECT_EQ(src.freq, 22050);
}

TEST_F(SoundPlayerTest, PlayingAgainKeepsTheStreamAndRebinds)
{
    ToneClip first(0.05, true);
    ToneClip second(0.05, true, 11025);
    SoundPlayer player;
    player.play(&first.clip);
    SDL_AudioStream* stream = player.stream.get();
    ASSERT_TRUE(becomesPlayed(first.clip));

    player.play(&first.clip);
    EXPECT_EQ(player.stream.get(), stream);

    // Another clip only takes over the callback; the stream keeps the
    // format of the clip that opened it.
    player.play(&second.clip);
    EXPECT_EQ(player.stream.get(), stream);
    EXPECT_TRUE(becomesPlayed(second.clip));
    EXPECT_TRUE(staysUnplayed(first.clip, 150));
    SDL_AudioSpec src{};
    ASSERT_TRUE(SDL_GetAudioStreamFormat(player.stream.get(), &src, nullptr));
    EXPECT_EQ(src.freq, 22050);
}

TEST_F(SoundPlayerTest, SilentOrMissingClipDetachesOpenStream)
{
    for (bool missing : {false, true}) {
        SCOPED_TRACE(missing ? "null clip" : "silent clip");
        ToneClip tone(0.05, true);
        SoundClip silent;
        SoundPlayer player;
        player.play(&tone.clip);
        ASSERT_TRUE(becomesPlayed(tone.clip));
        SDL_AudioStream* stream = player.stream.get();

        player.play(missing ? nullptr : &silent);
        EXPECT_TRUE(player.open);
        EXPECT_EQ(player.stream.get(), stream);
        // A looping clip would be queued at every request; detached, it is not.
        EXPECT_TRUE(staysUnplayed(tone.clip, 200));
        EXPECT_FALSE(silent.played.load());

        // The next sounding clip binds again.
        player.play(&tone.clip);
        EXPECT_TRUE(becomesPlayed(tone.clip));
    }
}

TEST_F(SoundPlayerTest, StopDropsTheStreamAndTheNextPlayOpensAnew)
{
    ToneClip tone(1.0, true);
    SoundPlayer player;
    player.play(&tone.clip);
    ASSERT_TRUE(becomesPlayed(tone.clip));
    SDL_AudioStream* stream = player.stream.get();
    ASSERT_GT(SDL_GetAudioStreamQueued(stream), 0);

    player.stop();
    EXPECT_EQ(player.stream, nullptr);
    EXPECT_FALSE(player.open);
    EXPECT_TRUE(staysUnplayed(tone.clip, 150));

    player.play(&tone.clip);
    EXPECT_TRUE(player.open);
    EXPECT_TRUE(becomesPlayed(tone.clip));
}

TEST_F(SoundPlayerTest, DestroyingThePlayerStopsTheCallback)
{
    auto tone = std::make_unique<ToneClip>(0.05, true);
    {
        SoundPlayer player;
        player.play(&tone->clip);
        ASSERT_TRUE(becomesPlayed(tone->clip));
    }
    EXPECT_TRUE(staysUnplayed(tone->clip, 150));
    // The clip may go now; under AddressSanitizer a late callback would show.
    tone.reset();
    SDL_Delay(100);
}

TEST_F(SoundPlayerTest, FailedOpenIsLoggedAndRetried)
{
    LogCapture log;
    ToneClip tone(0.05, false);
    SoundPlayer player;
    tone.clip.spec.channels = 0; // no device takes this

    player.play(&tone.clip);
    EXPECT_FALSE(player.open);
    EXPECT_EQ(player.stream, nullptr);
    EXPECT_EQ(log.countStartingWith("Could not open audio stream "), 1);

    player.play(&tone.clip);
    EXPECT_EQ(log.countStartingWith("Could not open audio stream "), 2);

    tone.clip.spec.channels = 1;
    player.play(&tone.clip);
    EXPECT_TRUE(player.open);
}

TEST(SoundPlayerNoAudio, PlayWithoutAudioSubsystemIsLoggedNotFatal)
{
    LogCapture log;
    ToneClip tone(0.05, false);
    SoundPlayer player;
    player.play(&tone.clip);
    player.play(&tone.clip);
    EXPECT_FALSE(player.open);
    EXPECT_EQ(log.countStartingWith("Could not open audio stream "), 2);
    player.stop();
}

// fillStream called directly on a plain stream, without a device.
class FillStreamTest : public ::testing::Test {
protected:
    SDL_AudioStream* stream = nullptr;
    ToneClip tone{0.02, false};

    void SetUp() override
    {
        stream = SDL_CreateAudioStream(&tone.clip.spec, &tone.clip.spec);
        ASSERT_NE(stream, nullptr) << SDL_GetError();
    }
    void TearDown() override { SDL_DestroyAudioStream(stream); }

    int queued() { return SDL_GetAudioStreamQueued(stream); }
    void fill(int additional) { SoundPlayer::fillStream(&tone.clip, stream, additional, 4096); }
};

TEST_F(FillStreamTest, OneShotClipIsQueuedOnce)
{
    const int length = static_cast<int>(tone.clip.length);
    fill(512);
    EXPECT_EQ(queued(), length);
    EXPECT_TRUE(tone.clip.played.load());
    fill(512);
    fill(512);
    EXPECT_EQ(queued(), length);

    // Entering the State again clears the flag, and the clip sounds again.
    tone.clip.played = false;
    fill(512);
    EXPECT_EQ(queued(), 2 * length);
}

TEST_F(FillStreamTest, LoopingClipIsQueuedAtEveryRequest)
{
    tone.clip.loop = true;
    const int length = static_cast<int>(tone.clip.length);
    fill(512);
    fill(1);
    fill(512);
    EXPECT_EQ(queued(), 3 * length);
    EXPECT_TRUE(tone.clip.played.load());
}

TEST_F(FillStreamTest, NoRequestQueuesNothing)
{
    for (bool loop : {false, true}) {
        tone.clip.loop = loop;
        fill(0);
        EXPECT_EQ(queued(), 0);
        EXPECT_FALSE(tone.clip.played.load());
    }
}

} // namespace
