#include "ClipFixture.h"
#include "DeviceWitness.h"
#include "assets/BuiltinNames.h"
#include "sound/SoundPlayer.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "support/WaitFor.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace fs = std::filesystem;

namespace {

// What the disk driver wrote, converted to float mono at the device rate.
struct Recording {
    std::vector<float> samples;
    int rate = 0;

    double seconds() const { return rate ? double(samples.size()) / rate : 0.0; }

    // First and last index whose magnitude exceeds the threshold, or -1.
    long firstLoud(float threshold) const
    {
        for (size_t i = 0; i < samples.size(); ++i) {
            if (SDL_fabsf(samples[i]) > threshold) {
                return long(i);
            }
        }
        return -1;
    }
    long lastLoud(float threshold) const
    {
        for (size_t i = samples.size(); i-- > 0;) {
            if (SDL_fabsf(samples[i]) > threshold) {
                return long(i);
            }
        }
        return -1;
    }
    float peak() const
    {
        float p = 0;
        for (float s : samples) {
            p = SDL_max(p, SDL_fabsf(s));
        }
        return p;
    }
};

// Runs the real player against SDL's disk driver, which writes everything
// the device plays into a raw file in a temporary folder, in real time.
class SoundPlayerDiskTest : public ::testing::Test {
protected:
    TempFolder dir{"nalvu-sound"};
    fs::path output = dir.path / "played.raw";
    SDL_AudioSpec deviceSpec{};

    void SetUp() override
    {
        // The test runner sets SDL_AUDIO_DRIVER in the environment; override it.
        SDL_SetHintWithPriority(SDL_HINT_AUDIO_DRIVER, "disk", SDL_HINT_OVERRIDE);
        SDL_SetHintWithPriority(SDL_HINT_AUDIO_DISK_OUTPUT_FILE, output.string().c_str(), SDL_HINT_OVERRIDE);
        ASSERT_TRUE(SDL_Init(SDL_INIT_AUDIO)) << SDL_GetError();
        ASSERT_STREQ(SDL_GetCurrentAudioDriver(), "disk");
    }

    void TearDown() override
    {
        SDL_Quit();
        SDL_ResetHints();
    }

    // Remembers the device format while the stream is open.
    void noteDeviceFormat(const SoundPlayer& player)
    {
        ASSERT_NE(player.stream, nullptr);
        int frames = 0;
        ASSERT_TRUE(SDL_GetAudioDeviceFormat(SDL_GetAudioStreamDevice(player.stream.get()), &deviceSpec, &frames))
            << SDL_GetError();
    }

    // How much the device has written so far.
    double recordedSeconds() const
    {
        std::error_code ec;
        const uintmax_t bytes = fs::file_size(output, ec);
        const int frameBytes = SDL_AUDIO_FRAMESIZE(deviceSpec);
        return ec || frameBytes == 0 ? 0.0 : double(bytes / frameBytes) / deviceSpec.freq;
    }

    // Plays like the main loop, `play` with the same clip every 25 ms, until
    // the device has written `seconds` of sound; false when it has not within
    // a generous bound.
    bool playUntilRecorded(SoundPlayer& player, SoundClip& clip, double seconds)
    {
        const Uint64 end = SDL_GetTicks() + Uint64(seconds * 1000) + 20000;
        while (recordedSeconds() < seconds) {
            if (SDL_GetTicks() > end) {
                return false;
            }
            player.play(&clip);
            SDL_Delay(25);
        }
        return true;
    }

    // Call after the device is closed, so the file is complete.
    Recording recording()
    {
        std::ifstream in(output, std::ios::binary);
        std::vector<Uint8> raw((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        Recording rec;
        rec.rate = deviceSpec.freq;
        if (raw.empty()) {
            return rec;
        }
        const SDL_AudioSpec mono{SDL_AUDIO_F32, 1, deviceSpec.freq};
        Uint8* converted = nullptr;
        int length = 0;
        EXPECT_TRUE(SDL_ConvertAudioSamples(&deviceSpec, raw.data(), int(raw.size()), &mono, &converted, &length))
            << SDL_GetError();
        const float* f = reinterpret_cast<const float*>(converted);
        rec.samples.assign(f, f + length / sizeof(float));
        SDL_free(converted);
        return rec;
    }
};

constexpr float LOUD = 0.01f;

double clipSeconds(const SoundClip& clip)
{
    const int frameBytes = SDL_AUDIO_FRAMESIZE(clip.spec);
    return double(clip.length / frameBytes) / clip.spec.freq;
}

struct PlayCase {
    const char* skin;
    const char* name;
    bool loop;
};

void PrintTo(const PlayCase& c, std::ostream* os)
{
    *os << c.skin << "/" << c.name << (c.loop ? " looping" : " once");
}

class PlayedClip : public SoundPlayerDiskTest, public ::testing::WithParamInterface<PlayCase> { };

// A looping clip sounds again after one whole clip; a one-shot clip sounds
// for at most its own length, and then the device writes silence.
TEST_P(PlayedClip, IsAudibleAndRepeatsOnlyWhenLooping)
{
    const PlayCase& c = GetParam();
    WavClip wav(c.skin, c.name, c.loop);
    ASSERT_GT(wav.clip.length, 0u) << SDL_GetError();
    const double length = clipSeconds(wav.clip);
    // Two rounds of a loop; a one-shot clip and half a second after it.
    const double listen = c.loop ? 2 * length + 0.2 : length + 0.5;
    SoundPlayer player;
    player.play(&wav.clip);
    noteDeviceFormat(player);
    ASSERT_TRUE(playUntilRecorded(player, wav.clip, listen)) << recordedSeconds() << " s recorded";
    player.stop();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);

    Recording rec = recording();
    ASSERT_GE(rec.seconds(), listen);
    EXPECT_GT(rec.peak(), 0.3f);
    const long first = rec.firstLoud(LOUD);
    const long last = rec.lastLoud(LOUD);
    ASSERT_GE(first, 0);
    const double heard = double(last - first) / rec.rate;
    if (c.loop) {
        EXPECT_GT(heard, length);
    } else {
        EXPECT_LE(heard, length + 0.01);
        EXPECT_GT(heard, 0.05);
        EXPECT_GT(rec.seconds() - double(last) / rec.rate, 0.3);
    }
}

INSTANTIATE_TEST_SUITE_P(Tavallinen, PlayedClip,
                         ::testing::Values(PlayCase{"Tavallinen", "bark", true},
                                           PlayCase{"Tavallinen", "flop", false}));

TEST_F(SoundPlayerDiskTest, StopCutsALongClipShort)
{
    WavClip flop("Alppisusi", "flop", false);
    ASSERT_GT(flop.clip.length, 0u) << SDL_GetError();
    ASSERT_GT(clipSeconds(flop.clip), 4.0);
    SoundPlayer player;
    player.play(&flop.clip);
    noteDeviceFormat(player);
    double stoppedAt = 0;
    {
        // Keeps the device, and so the recording, going after the player stops.
        DeviceWitness device;
        ASSERT_TRUE(playUntilRecorded(player, flop.clip, 0.3));
        player.stop();
        stoppedAt = recordedSeconds();
        // Another 0.6 s of what the device plays now.
        ASSERT_TRUE(waitFor([&] { return recordedSeconds() >= stoppedAt + 0.6; }, 20000));
    }
    SDL_QuitSubSystem(SDL_INIT_AUDIO);

    Recording rec = recording();
    ASSERT_GE(rec.seconds(), stoppedAt + 0.6);
    const long first = rec.firstLoud(LOUD);
    const long last = rec.lastLoud(LOUD);
    ASSERT_GE(first, 0);
    // The rest of the clip (more than 4 s of it) never reaches the device:
    // the sound ends within what the device had taken when it stopped.
    EXPECT_LT(double(last) / rec.rate, stoppedAt + 0.25);
}

TEST_F(SoundPlayerDiskTest, EveryBuiltinClipSounds)
{
    for (const char* skin : BUILTIN_SKIN_NAMES) {
        for (const char* name : {"bark", "flop"}) {
            SCOPED_TRACE(std::string(skin) + "/" + name);
            WavClip wav(skin, name, false);
            ASSERT_GT(wav.clip.length, 0u) << SDL_GetError();
            SoundPlayer player;
            player.play(&wav.clip);
            ASSERT_TRUE(player.open);
            EXPECT_TRUE(waitFor([&] { return wav.clip.played.load(); }, 2000));
            player.stop();
        }
    }
}

// The disk driver cannot create its file in a folder that is not there,
// which is how a missing playback device looks to the player.
class SoundPlayerNoDevice : public ::testing::Test {
protected:
    void SetUp() override
    {
        SDL_SetHintWithPriority(SDL_HINT_AUDIO_DRIVER, "disk", SDL_HINT_OVERRIDE);
        SDL_SetHintWithPriority(SDL_HINT_AUDIO_DISK_OUTPUT_FILE, missing.string().c_str(), SDL_HINT_OVERRIDE);
        ASSERT_TRUE(SDL_Init(SDL_INIT_AUDIO)) << SDL_GetError();
    }
    void TearDown() override
    {
        SDL_Quit();
        SDL_ResetHints();
    }

    TempFolder dir{"nalvu-sound"};
    const fs::path missing = dir.path / "not-yet" / "out.raw";
};

TEST_F(SoundPlayerNoDevice, AMissingDeviceIsSaidOnceAndTriedRarely)
{
    LogCapture log;
    WavClip bark("Chibi", "bark", true);
    ASSERT_GT(bark.clip.length, 0u);
    SoundPlayer player;
    // 70 s of main-loop passes, one every 25 ms, with the State (and so
    // the stream) changing every 5 s.
    static_assert(SoundPlayer::RETRY_MS == 30000, "the counts below are for a retry every 30 s");
    for (Uint64 now = 1000; now < 71000; now += 25) {
        player.play(&bark.clip, now);
        EXPECT_FALSE(player.open);
        if (now % 5000 == 0) {
            player.stop();
        }
    }
    EXPECT_EQ(log.countStartingWith("Could not open audio stream "), 1) << "said once, not on every pass";
    EXPECT_EQ(player.openAttempts, 3) << "tried at 1 s, 31 s and 61 s only";
    EXPECT_EQ(player.stream, nullptr);
    EXPECT_FALSE(bark.clip.played.load());

    // A device that comes is tried at once; one that still fails stays quiet.
    player.deviceListChanged();
    player.play(&bark.clip, 71000);
    EXPECT_EQ(player.openAttempts, 4);
    player.play(&bark.clip, 71025);
    EXPECT_EQ(player.openAttempts, 4);
    fs::create_directories(missing.parent_path());
    player.deviceListChanged();
    player.play(&bark.clip, 71050);
    EXPECT_TRUE(player.open);
    EXPECT_EQ(player.openAttempts, 5);
    EXPECT_EQ(log.countStartingWith("Could not open audio stream "), 1);
    player.stop();
}

TEST_F(SoundPlayerNoDevice, ClipsOfTwoFormatsDoNotTakeTurnsAtTrying)
{
    LogCapture log;
    WavClip bark("Chibi", "bark", true);
    ToneClip tone(0.1, true);
    ASSERT_GT(bark.clip.length, 0u);
    ASSERT_FALSE(bark.clip.spec.format == tone.clip.spec.format && bark.clip.spec.channels == tone.clip.spec.channels &&
                 bark.clip.spec.freq == tone.clip.spec.freq)
        << "the two clips must differ in format";
    SoundPlayer player;
    // The State, and with it the clip, changes every 5 s: bark from 1 s,
    // tone from 5 s, bark from 10 s and so on.
    static_assert(SoundPlayer::RETRY_MS == 30000, "the count below is for a retry every 30 s");
    for (Uint64 now = 1000; now < 71000; now += 25) {
        if (now % 5000 == 0) {
            player.stop();
        }
        player.play((now / 5000) % 2 == 0 ? &bark.clip : &tone.clip, now);
    }
    // Each format once when first met (1 s, 5 s), then whichever plays
    // when the 30 s since the last try are up (35 s and 65 s, both tone).
    EXPECT_EQ(player.openAttempts, 4);
    EXPECT_EQ(log.countStartingWith("Could not open audio stream "), 1);
}

} // namespace
