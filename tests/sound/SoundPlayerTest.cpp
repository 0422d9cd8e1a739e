#include "sound/SoundPlayer.h"
#include "ClipFixture.h"
#include "DeviceWitness.h"
#include "support/LogCapture.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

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

// Asks the player's stream for more than it holds, as the device does when it
// needs data: whatever clip is bound is queued now, on this thread.
void pull(SDL_AudioStream* stream)
{
    std::vector<Uint8> sink(1 << 20);
    SDL_GetAudioStreamData(stream, sink.data(), static_cast<int>(sink.size()));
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
    first.clip.played = false;
    second.clip.played = false;
    pull(stream);
    EXPECT_TRUE(second.clip.played.load());
    EXPECT_FALSE(first.clip.played.load());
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
        tone.clip.played = false;
        pull(stream);
        EXPECT_FALSE(tone.clip.played.load());
        EXPECT_FALSE(silent.played.load());

        // The next sounding clip binds again.
        player.play(&tone.clip);
        EXPECT_TRUE(becomesPlayed(tone.clip));
    }
}

TEST_F(SoundPlayerTest, StopDropsTheStreamAndTheNextPlayOpensAnew)
{
    ToneClip tone(0.3, true);
    SoundPlayer player;
    player.play(&tone.clip);
    ASSERT_TRUE(becomesPlayed(tone.clip));
    SDL_AudioStream* stream = player.stream.get();
    ASSERT_GT(SDL_GetAudioStreamQueued(stream), 0);

    player.stop();
    EXPECT_EQ(player.stream, nullptr);
    EXPECT_FALSE(player.open);
    // The device plays on past all that was queued, and the clip is not
    // asked for again: the stream is gone, not only left behind.
    tone.clip.played = false;
    DeviceWitness device;
    ASSERT_TRUE(device.seesPlayed(0.5));
    EXPECT_FALSE(tone.clip.played.load());

    player.play(&tone.clip);
    EXPECT_TRUE(player.open);
    EXPECT_TRUE(becomesPlayed(tone.clip));
}

TEST_F(SoundPlayerTest, DestroyingThePlayerStopsTheCallback)
{
    auto tone = std::make_unique<ToneClip>(0.05, true);
    DeviceWitness device; // on the device from the start, so that it stays open
    {
        SoundPlayer player;
        player.play(&tone->clip);
        ASSERT_TRUE(becomesPlayed(tone->clip));
    }
    tone->clip.played = false;
    ASSERT_TRUE(device.seesPlayed(0.2)); // past all that was queued
    EXPECT_FALSE(tone->clip.played.load());
    // The clip may go now; under AddressSanitizer a late callback would show
    // while the device plays on.
    tone.reset();
    EXPECT_TRUE(device.seesPlayed(0.1));
}

TEST_F(SoundPlayerTest, FailedOpenIsLoggedOnceAndAClipOfAnotherFormatIsTriedAtOnce)
{
    LogCapture log;
    ToneClip tone(0.05, false);
    SoundPlayer player;
    tone.clip.spec.channels = 0; // no device takes this

    player.play(&tone.clip, 1000);
    EXPECT_FALSE(player.open);
    EXPECT_EQ(player.stream, nullptr);
    EXPECT_EQ(log.countStartingWith("Could not open audio stream "), 1);

    player.play(&tone.clip, 1025);
    EXPECT_EQ(player.openAttempts, 1) << "the same format waits for the next try";
    EXPECT_EQ(log.countStartingWith("Could not open audio stream "), 1);

    tone.clip.spec.channels = 1;
    player.play(&tone.clip, 1050);
    EXPECT_EQ(player.openAttempts, 2);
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
    EXPECT_EQ(log.countStartingWith("Could not open audio stream "), 1);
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
