#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Turns an MP3 stream into a WAV file (16-bit PCM, the stream's own rate
// and channels) that Nalvu plays, with the mpg123 library. Where the kit is
// built without it, `available` is false and nothing is decoded.
class Mp3Decoder {
public:
    // Longer sounds are cut here: no pet's sound is longer, and a crafted
    // stream must not fill the disk.
    static constexpr double MAX_SECONDS = 60.0;

    static bool available();
    // True when `bytes` begin like an MP3 stream (an ID3 tag or a frame header).
    static bool looksLikeMp3(const std::vector<uint8_t>& bytes);

    // False, with `problem` set, when the stream holds no sound it can read.
    bool toWav(const std::vector<uint8_t>& mp3, std::vector<uint8_t>& wav);

    std::string problem;
    bool cut = false; // the sound was longer than MAX_SECONDS
};
