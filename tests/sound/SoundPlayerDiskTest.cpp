#include "ClipFixture.h"
#include "sound/SoundPlayer.h"
#include "support/LogCapture.h"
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
// the device plays into a raw file in a temporary folder.
class SoundPlayerDiskTest : public ::testing::Test {
protected:
    fs::path dir;
    fs::path output;
    SDL_AudioSpec deviceSpec{};

    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        dir = fs::temp_directory_path() /
              (std::string("nalvu-sound-") + info->name() + "-" + std::to_string(SDL_GetTicksNS()));
        fs::create_directories(dir);
        output = dir / "played.raw";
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
        std::error_code ec;
        fs::remove_all(dir, ec);
    }

    // Remembers the device format while the stream is open.
    void noteDeviceFormat(const SoundPlayer& player)
    {
        ASSERT_NE(player.stream, nullptr);
        int frames = 0;
        ASSERT_TRUE(SDL_GetAudioDeviceFormat(SDL_GetAudioStreamDevice(player.stream.get()), &deviceSpec, &frames))
            << SDL_GetError();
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

    // Plays like the main loop: `play` with the same clip every 25 ms.
    static void playFor(SoundPlayer& player, SoundClip& clip, Uint64 ms)
    {
        const Uint64 end = SDL_GetTicks() + ms;
        while (SDL_GetTicks() < end) {
            player.play(&clip);
            SDL_Delay(25);
        }
    }
};

constexpr float LOUD = 0.01f;

double clipSeconds(const SoundClip& clip)
{
    const int frameBytes = SDL_AUDIO_FRAMESIZE(clip.spec);
    return double(clip.length / frameBytes) / clip.spec.freq;
}

TEST_F(SoundPlayerDiskTest, LoopingBarkIsAudibleAndRepeats)
{
    WavClip bark("Tavallinen", "bark", true);
    ASSERT_GT(bark.clip.length, 0u) << SDL_GetError();
    SoundPlayer player;
    player.play(&bark.clip);
    noteDeviceFormat(player);
    playFor(player, bark.clip, 1200);
    player.stop();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);

    Recording rec = recording();
    ASSERT_GT(rec.seconds(), 0.8);
    EXPECT_GT(rec.peak(), 0.3f);
    const long first = rec.firstLoud(LOUD);
    const long last = rec.lastLoud(LOUD);
    ASSERT_GE(first, 0);
    // Looping: sound again after one whole clip has gone by.
    EXPECT_GT(double(last - first) / rec.rate, clipSeconds(bark.clip));
}

TEST_F(SoundPlayerDiskTest, OneShotClipPlaysOnceThenSilence)
{
    WavClip flop("Tavallinen", "flop", false);
    ASSERT_GT(flop.clip.length, 0u) << SDL_GetError();
    SoundPlayer player;
    player.play(&flop.clip);
    noteDeviceFormat(player);
    playFor(player, flop.clip, 900);
    player.stop();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);

    Recording rec = recording();
    ASSERT_GT(rec.seconds(), 0.6);
    EXPECT_GT(rec.peak(), 0.3f);
    const long first = rec.firstLoud(LOUD);
    const long last = rec.lastLoud(LOUD);
    ASSERT_GE(first, 0);
    const double heard = double(last - first) / rec.rate;
    EXPECT_LE(heard, clipSeconds(flop.clip) + 0.01);
    EXPECT_GT(heard, 0.05);
    // ... and the device went on writing silence after it.
    EXPECT_GT(rec.seconds() - double(last) / rec.rate, 0.3);
}

TEST_F(SoundPlayerDiskTest, StopCutsALongClipShort)
{
    WavClip flop("Alppisusi", "flop", false);
    ASSERT_GT(flop.clip.length, 0u) << SDL_GetError();
    ASSERT_GT(clipSeconds(flop.clip), 4.0);
    SoundPlayer player;
    player.play(&flop.clip);
    noteDeviceFormat(player);
    playFor(player, flop.clip, 300);
    player.stop();
    SDL_Delay(300); // nothing more may reach the device
    SDL_QuitSubSystem(SDL_INIT_AUDIO);

    Recording rec = recording();
    EXPECT_GT(rec.firstLoud(LOUD), -1);
    EXPECT_LT(rec.seconds(), 1.5);
}

TEST_F(SoundPlayerDiskTest, EveryBuiltinClipSounds)
{
    for (const char* skin : {"Tavallinen", "Alppisusi", "Chibi"}) {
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

TEST(SoundPlayerNoDevice, UnopenableDeviceIsLoggedAndSilent)
{
    // The disk driver cannot create its file in a folder that is not there,
    // which is how a missing playback device looks to the player.
    const fs::path missing = fs::temp_directory_path() / "nalvu-no-such-folder" / "x" / "out.raw";
    SDL_SetHintWithPriority(SDL_HINT_AUDIO_DRIVER, "disk", SDL_HINT_OVERRIDE);
    SDL_SetHintWithPriority(SDL_HINT_AUDIO_DISK_OUTPUT_FILE, missing.string().c_str(), SDL_HINT_OVERRIDE);
    ASSERT_TRUE(SDL_Init(SDL_INIT_AUDIO)) << SDL_GetError();
    {
        LogCapture log;
        WavClip bark("Chibi", "bark", true);
        ASSERT_GT(bark.clip.length, 0u);
        SoundPlayer player;
        for (int pass = 0; pass < 3; ++pass) {
            player.play(&bark.clip);
            EXPECT_FALSE(player.open);
            EXPECT_EQ(player.stream, nullptr);
        }
        EXPECT_EQ(log.countStartingWith("Could not open audio stream "), 3);
        EXPECT_FALSE(bark.clip.played.load());
        player.stop();
    }
    SDL_Quit();
    SDL_ResetHints();
}

} // namespace
