#pragma once

#include <SDL3/SDL_iostream.h>
#include <SDL3/SDL_surface.h>

#include <cstdint>

// The picture formats a folder frame may be in, told apart by their
// signature, never by the file name. Only these reach a decoder: SDL_image
// has readers of other formats that crash on some broken files.
enum class FrameFormat {
    PNG,
    BMP,
    JPEG,
    WEBP,
};

// What a frame file says about itself before anything is decoded.
struct FrameHeader {
    FrameFormat format = FrameFormat::PNG;
    uint32_t width = 0;
    uint32_t height = 0;
};

// Reads the signature and the declared picture size from the start of `io`
// and rewinds it. False, with SDL's error set, for any other format or a
// header that is cut short; `path` names the file in that message.
bool readFrameHeader(SDL_IOStream* io, const char* path, FrameHeader& header);

// Decodes `io` with the decoder of `format` alone; null with SDL's error set.
SDL_Surface* decodeFramePicture(SDL_IOStream* io, FrameFormat format);
