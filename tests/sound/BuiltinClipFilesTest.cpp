/*
 * Loads built-in WAV files through WavClip and compares format, channels, rate and byte counts
 * with a fixed table, so a conversion on loading would show. The file size is checked first, which
 * helps tell a changed asset from a changed loader. A replaced WAV file needs new numbers in its
 * row.
 */
#include "ClipFixture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

struct ClipFile {
    const char* skin;
    const char* name;
    SDL_AudioFormat format;
    int rate;
    Uint32 dataBytes;
    // Size of the whole file with its headers: 21234 against 21190 data bytes for the first clip,
    // 44 more.
    uintmax_t fileBytes;
};

// The built-in clips differ in format and rate; each must load as it is.
const ClipFile CLIPS[] = {
    {"Tavallinen", "bark", SDL_AUDIO_S16LE, 22050, 21190, 21234},
    {"Tavallinen", "flop", SDL_AUDIO_S16LE, 22050, 10534, 10578},
    {"Alppisusi", "bark", SDL_AUDIO_U8, 22050, 6651, 6708},
    {"Alppisusi", "flop", SDL_AUDIO_U8, 8000, 38176, 38232},
    {"Chibi", "bark", SDL_AUDIO_U8, 22050, 13450, 13508},
    {"Chibi", "flop", SDL_AUDIO_U8, 11025, 5947, 6004},
};

TEST(BuiltinClipFiles, LoadInTheirOwnFormat)
{
    for (const ClipFile& c : CLIPS) {
        SCOPED_TRACE(std::string(c.skin) + "/" + c.name);
        const std::string path = std::string(NALVU_SOURCE_DIR) + "/src/assets/skins/" + c.skin + "/" + c.name + ".wav";
        EXPECT_EQ(std::filesystem::file_size(path), c.fileBytes);
        WavClip wav(c.skin, c.name, false);
        ASSERT_NE(wav.clip.buffer, nullptr) << SDL_GetError();
        EXPECT_EQ(wav.clip.spec.format, c.format);
        EXPECT_EQ(wav.clip.spec.channels, 1);
        EXPECT_EQ(wav.clip.spec.freq, c.rate);
        EXPECT_EQ(wav.clip.length, c.dataBytes);
    }
}

} // namespace
