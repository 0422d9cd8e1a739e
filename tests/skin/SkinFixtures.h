#pragma once

// Small files for skin tests: PNGs of any depth and colour type made by hand
// (stored deflate, so no compressor is needed), pictures saved by SDL, WAVs,
// and definition records. Header-only, so that the fuzz targets can use them
// too.

#include "sdl/SdlPtr.h"

#include <SDL3/SDL.h>
#include <SDL3_image/SDL_image.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace fixture {

inline uint32_t crc32(const std::string& bytes)
{
    uint32_t crc = 0xFFFFFFFFu;
    for (unsigned char b : bytes) {
        crc ^= b;
        for (int k = 0; k < 8; ++k) {
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
        }
    }
    return crc ^ 0xFFFFFFFFu;
}

inline void putBE32(std::string& out, uint32_t v)
{
    out.push_back(char(v >> 24));
    out.push_back(char(v >> 16));
    out.push_back(char(v >> 8));
    out.push_back(char(v));
}

inline void putLE16(std::string& out, uint32_t v)
{
    out.push_back(char(v));
    out.push_back(char(v >> 8));
}

inline void putLE32(std::string& out, uint32_t v)
{
    putLE16(out, v & 0xFFFF);
    putLE16(out, v >> 16);
}

inline void chunk(std::string& png, const char* type, const std::string& data)
{
    putBE32(png, uint32_t(data.size()));
    const std::string body = std::string(type, 4) + data;
    png += body;
    putBE32(png, crc32(body));
}

// The bytes of a PNG file. `rows` holds each row's packed pixel bytes
// without the filter byte.
inline std::string png(uint32_t width, uint32_t height, uint8_t bitDepth, uint8_t colourType,
                       const std::vector<std::string>& rows, const std::string& palette = "",
                       const std::string& trns = "")
{
    std::string raw;
    for (const std::string& row : rows) {
        raw.push_back('\0');
        raw += row;
    }
    // zlib stream of stored blocks.
    std::string z = "\x78\x01";
    size_t pos = 0;
    do {
        const size_t len = std::min<size_t>(raw.size() - pos, 65535);
        z.push_back(pos + len == raw.size() ? '\1' : '\0');
        putLE16(z, uint32_t(len));
        putLE16(z, uint32_t(~len & 0xFFFF));
        z.append(raw, pos, len);
        pos += len;
    } while (pos < raw.size());
    uint32_t a = 1, b = 0;
    for (unsigned char c : raw) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    putBE32(z, (b << 16) | a);

    std::string out = "\x89PNG\r\n\x1a\n";
    std::string ihdr;
    putBE32(ihdr, width);
    putBE32(ihdr, height);
    ihdr += char(bitDepth);
    ihdr += char(colourType);
    ihdr += std::string(3, '\0');
    chunk(out, "IHDR", ihdr);
    if (!palette.empty()) {
        chunk(out, "PLTE", palette);
    }
    if (!trns.empty()) {
        chunk(out, "tRNS", trns);
    }
    chunk(out, "IDAT", z);
    chunk(out, "IEND", "");
    return out;
}

// The bytes `save` writes of `surface`; empty when it cannot.
inline std::string saved(SdlSurfacePtr surface, bool (*save)(SDL_Surface* surface, SDL_IOStream* io))
{
    std::string bytes;
    const SdlIOStreamPtr io(SDL_IOFromDynamicMem());
    if (surface && io && save(surface.get(), io.get())) {
        bytes.resize(static_cast<size_t>(SDL_GetIOSize(io.get())));
        SDL_SeekIO(io.get(), 0, SDL_IO_SEEK_SET);
        SDL_ReadIO(io.get(), &bytes[0], bytes.size());
    }
    return bytes;
}

// A w x h RGBA PNG of one colour (0xRRGGBBAA), saved by SDL_image, with its
// top-left pixel transparent unless `opaque`.
inline std::string rgbaPng(int w, int h, uint32_t rgba = 0xC81E1EFF, bool opaque = false)
{
    SdlSurfacePtr surface(SDL_CreateSurface(w, h, SDL_PIXELFORMAT_RGBA8888));
    if (surface) {
        SDL_FillSurfaceRect(surface.get(), nullptr, rgba);
        if (!opaque) {
            const SDL_Rect corner = {0, 0, 1, 1};
            SDL_FillSurfaceRect(surface.get(), &corner, 0);
        }
    }
    return saved(std::move(surface), [](SDL_Surface* s, SDL_IOStream* io) { return IMG_SavePNG_IO(s, io, false); });
}

// A w x h BMP without alpha: white with a red square in the middle.
inline std::string rgbBmp(int w, int h)
{
    SdlSurfacePtr surface(SDL_CreateSurface(w, h, SDL_PIXELFORMAT_RGB24));
    if (surface) {
        SDL_FillSurfaceRect(surface.get(), nullptr, SDL_MapSurfaceRGB(surface.get(), 255, 255, 255));
        const SDL_Rect middle = {w / 4, h / 4, w / 2, h / 2};
        SDL_FillSurfaceRect(surface.get(), &middle, SDL_MapSurfaceRGB(surface.get(), 200, 30, 30));
    }
    return saved(std::move(surface), [](SDL_Surface* s, SDL_IOStream* io) { return SDL_SaveBMP_IO(s, io, false); });
}

// A mono PCM WAV with the given samples.
inline std::string wav(uint32_t rate, uint16_t bits, const std::string& samples)
{
    std::string out = "RIFF";
    putLE32(out, uint32_t(36 + samples.size()));
    out += "WAVEfmt ";
    putLE32(out, 16);
    putLE16(out, 1); // PCM
    putLE16(out, 1); // mono
    putLE32(out, rate);
    putLE32(out, rate * (bits / 8));
    putLE16(out, bits / 8);
    putLE16(out, bits);
    out += "data";
    putLE32(out, uint32_t(samples.size()));
    out += samples;
    return out;
}

// One record of a skin definition, ending in the empty line that ends a
// record: records join by plain concatenation.
inline std::string record(const std::string& name, const std::string& img, int count, const std::string& extra = "")
{
    return "name=" + name + "\nimg_name=" + img + "\ncount=" + std::to_string(count) + "\ninterval=100\nx=0\ny=0\n" +
           extra + "\n";
}

} // namespace fixture
