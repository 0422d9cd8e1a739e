/*
 * Walks the chunk headers of a PNG without decoding it, and stops at the first that settles the
 * answer.
 */
#include "PngChunks.h"

#include <cstdint>
#include <cstring>
#include <fstream>

// A file that cannot be read or has another signature gives false, like one without a profile.
bool hasColourProfile(const std::filesystem::path& file)
{
    std::ifstream in(file, std::ios::binary);
    char signature[8];
    if (!in.read(signature, 8) || std::memcmp(signature, "\x89PNG\r\n\x1a\n", 8) != 0) {
        return false;
    }
    // The chunks before the picture data: a length, a type, the data and a CRC each.
    unsigned char head[8];
    while (in.read(reinterpret_cast<char*>(head), 8)) {
        const uint32_t length =
            (uint32_t{head[0]} << 24) | (uint32_t{head[1]} << 16) | (uint32_t{head[2]} << 8) | uint32_t{head[3]};
        const char* type = reinterpret_cast<const char*>(head + 4);
        if (std::memcmp(type, "iCCP", 4) == 0 || std::memcmp(type, "sRGB", 4) == 0) {
            return true;
        }
        if (std::memcmp(type, "IDAT", 4) == 0 || std::memcmp(type, "IEND", 4) == 0) {
            return false;
        }
        // length counts the data only; the 4 is the CRC, so a 13-byte IHDR moves on 17.
        in.seekg(static_cast<std::streamoff>(length) + 4, std::ios::cur);
    }
    return false;
}
