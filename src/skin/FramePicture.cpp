#include "skin/FramePicture.h"

#include "sdl/SdlPtr.h"

#include <SDL3_image/SDL_image.h>

#include <cstring>

#ifdef NALVU_HAVE_TURBOJPEG
#include <turbojpeg.h>
#endif

namespace {

// A JPEG may carry metadata segments before its size; give up after this many.
constexpr int MAX_JPEG_SEGMENTS = 1024;

uint32_t bigEndian16(const Uint8* b)
{
    return uint32_t(b[0]) << 8 | uint32_t(b[1]);
}

uint32_t bigEndian32(const Uint8* b)
{
    return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]);
}

uint32_t littleEndian16(const Uint8* b)
{
    return uint32_t(b[0]) | uint32_t(b[1]) << 8;
}

uint32_t littleEndian24(const Uint8* b)
{
    return littleEndian16(b) | uint32_t(b[2]) << 16;
}

uint32_t littleEndian32(const Uint8* b)
{
    return littleEndian24(b) | uint32_t(b[3]) << 24;
}

// A BMP stores its height negative when the rows run top-down.
uint32_t magnitude(uint32_t twosComplement)
{
    return twosComplement & 0x80000000u ? 0u - twosComplement : twosComplement;
}

bool readPngSize(const Uint8* head, size_t got, FrameHeader& header)
{
    if (got < 24 || std::memcmp(head + 12, "IHDR", 4) != 0) {
        return false;
    }
    header.width = bigEndian32(head + 16);
    header.height = bigEndian32(head + 20);
    return true;
}

// SDL_image's PNG reader does not stop at the end of the file: libpng, told
// by a chunk that more bytes follow than the file holds, reads on past the
// end for ever. So every chunk up to IEND must lie inside the file before
// the decoder sees it. A PNG is at most 2^31 - 1 bytes a chunk.
bool pngChunksFitTheFile(SDL_IOStream* io)
{
    const Sint64 size = SDL_GetIOSize(io);
    Sint64 at = 8; // after the signature
    for (;;) {
        Uint8 head[8];
        if (size < 0 || size - at < 12 || SDL_SeekIO(io, at, SDL_IO_SEEK_SET) != at ||
            SDL_ReadIO(io, head, sizeof head) != sizeof head) {
            SDL_SetError("PNG file ends before its IEND chunk");
            return false;
        }
        const uint32_t length = bigEndian32(head);
        if (length > 0x7FFFFFFFu || Sint64(length) > size - at - 12) {
            SDL_SetError("PNG chunk at byte %lld claims %lu bytes, past the end of the file",
                         static_cast<long long>(at), static_cast<unsigned long>(length));
            return false;
        }
        if (std::memcmp(head + 4, "IEND", 4) == 0) {
            return SDL_SeekIO(io, 0, SDL_IO_SEEK_SET) == 0;
        }
        at += 12 + Sint64(length);
    }
}

bool readBmpSize(const Uint8* head, size_t got, FrameHeader& header)
{
    if (got < 18) {
        return false;
    }
    const uint32_t infoSize = littleEndian32(head + 14);
    if (infoSize == 12 && got >= 22) {
        header.width = littleEndian16(head + 18);
        header.height = littleEndian16(head + 20);
        return true;
    }
    if (infoSize >= 16 && got >= 26) {
        header.width = magnitude(littleEndian32(head + 18));
        header.height = magnitude(littleEndian32(head + 22));
        return true;
    }
    return false;
}

bool readWebpSize(const Uint8* head, size_t got, FrameHeader& header)
{
    if (got < 30 || std::memcmp(head + 8, "WEBP", 4) != 0) {
        return false;
    }
    if (std::memcmp(head + 12, "VP8 ", 4) == 0) {
        if (head[23] != 0x9D || head[24] != 0x01 || head[25] != 0x2A) {
            return false;
        }
        header.width = littleEndian16(head + 26) & 0x3FFF;
        header.height = littleEndian16(head + 28) & 0x3FFF;
        return true;
    }
    if (std::memcmp(head + 12, "VP8L", 4) == 0) {
        if (head[20] != 0x2F) {
            return false;
        }
        const uint32_t bits = littleEndian32(head + 21);
        header.width = (bits & 0x3FFF) + 1;
        header.height = ((bits >> 14) & 0x3FFF) + 1;
        return true;
    }
    if (std::memcmp(head + 12, "VP8X", 4) == 0) {
        header.width = littleEndian24(head + 24) + 1;
        header.height = littleEndian24(head + 27) + 1;
        return true;
    }
    return false;
}

// Walks the segments up to the first start-of-frame, which holds the size.
bool readJpegSize(SDL_IOStream* io, FrameHeader& header)
{
    if (SDL_SeekIO(io, 2, SDL_IO_SEEK_SET) != 2) {
        return false;
    }
    for (int segment = 0; segment < MAX_JPEG_SEGMENTS; ++segment) {
        Uint8 marker = 0;
        if (!SDL_ReadU8(io, &marker) || marker != 0xFF) {
            return false;
        }
        while (marker == 0xFF) { // fill bytes
            if (!SDL_ReadU8(io, &marker)) {
                return false;
            }
        }
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD8)) {
            continue; // markers without a length
        }
        if (marker == 0xD9 || marker == 0xDA) {
            return false; // the picture data begins before any size was given
        }
        Uint8 length[2];
        if (SDL_ReadIO(io, length, 2) != 2 || bigEndian16(length) < 2) {
            return false;
        }
        const bool startOfFrame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (startOfFrame) {
            Uint8 size[5];
            if (SDL_ReadIO(io, size, 5) != 5) {
                return false;
            }
            header.height = bigEndian16(size + 1);
            header.width = bigEndian16(size + 3);
            return true;
        }
        if (SDL_SeekIO(io, bigEndian16(length) - 2, SDL_IO_SEEK_CUR) < 0) {
            return false;
        }
    }
    return false;
}

#ifdef NALVU_HAVE_TURBOJPEG
// No JPEG of a frame's size comes near this; a larger file is not read in.
constexpr Sint64 MAX_JPEG_FILE_BYTES = 64 << 20;

// SDL_image's libjpeg reader loses the whole picture it allocated when the
// data turns out broken (its surface pointer does not survive the error's
// longjmp), so a skin of broken JPEG frames would take memory at every
// load. libjpeg-turbo's own API reports errors as values, into a surface
// that this code owns.
SDL_Surface* decodeJpeg(SDL_IOStream* io)
{
    const Sint64 size = SDL_GetIOSize(io);
    if (size <= 0 || size > MAX_JPEG_FILE_BYTES) {
        SDL_SetError("JPEG file of %lld bytes", static_cast<long long>(size));
        return nullptr;
    }
    size_t got = 0;
    const SdlArray<unsigned char> data(static_cast<unsigned char*>(SDL_LoadFile_IO(io, &got, false)));
    if (!data) {
        return nullptr;
    }
    const std::unique_ptr<void, int (*)(tjhandle)> decoder(tjInitDecompress(), tjDestroy);
    if (!decoder) {
        SDL_SetError("JPEG decoder: %s", tjGetErrorStr2(nullptr));
        return nullptr;
    }
    int width = 0, height = 0, subsampling = 0, colourspace = 0;
    if (tjDecompressHeader3(decoder.get(), data.get(), got, &width, &height, &subsampling, &colourspace) != 0) {
        SDL_SetError("JPEG loading error: %s", tjGetErrorStr2(decoder.get()));
        return nullptr;
    }
    SdlSurfacePtr surface(SDL_CreateSurface(width, height, SDL_PIXELFORMAT_RGB24));
    if (!surface) {
        return nullptr;
    }
    // A warning (data cut short, say) leaves a picture, as libjpeg itself does.
    if (tjDecompress2(decoder.get(), data.get(), got, static_cast<unsigned char*>(surface->pixels), width,
                      surface->pitch, height, TJPF_RGB, 0) != 0 &&
        tjGetErrorCode(decoder.get()) != TJERR_WARNING) {
        SDL_SetError("JPEG loading error: %s", tjGetErrorStr2(decoder.get()));
        return nullptr;
    }
    return surface.release();
}
#endif

bool readSize(SDL_IOStream* io, FrameHeader& header)
{
    Uint8 head[32] = {};
    const size_t got = SDL_ReadIO(io, head, sizeof head);
    static const Uint8 png[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (got >= 8 && std::memcmp(head, png, 8) == 0) {
        header.format = FrameFormat::PNG;
        return readPngSize(head, got, header);
    }
    if (got >= 2 && head[0] == 'B' && head[1] == 'M') {
        header.format = FrameFormat::BMP;
        return readBmpSize(head, got, header);
    }
    if (got >= 3 && head[0] == 0xFF && head[1] == 0xD8 && head[2] == 0xFF) {
        header.format = FrameFormat::JPEG;
        return readJpegSize(io, header);
    }
    if (got >= 12 && std::memcmp(head, "RIFF", 4) == 0) {
        header.format = FrameFormat::WEBP;
        return readWebpSize(head, got, header);
    }
    return false;
}

} // namespace

bool readFrameHeader(SDL_IOStream* io, const char* path, FrameHeader& header)
{
    if (!readSize(io, header)) {
        SDL_SetError("%s is not a PNG, BMP, JPEG or WebP file", path);
        return false;
    }
    if (SDL_SeekIO(io, 0, SDL_IO_SEEK_SET) != 0) {
        return false;
    }
    return true;
}

SDL_Surface* decodeFramePicture(SDL_IOStream* io, FrameFormat format)
{
    switch (format) {
    case FrameFormat::PNG: return pngChunksFitTheFile(io) ? IMG_LoadPNG_IO(io) : nullptr;
    case FrameFormat::BMP: return IMG_LoadBMP_IO(io);
#ifdef NALVU_HAVE_TURBOJPEG
    case FrameFormat::JPEG: return decodeJpeg(io);
#else
    case FrameFormat::JPEG: return IMG_LoadJPG_IO(io); // stb_image's reader in the Windows build
#endif
    case FrameFormat::WEBP: return IMG_LoadWEBP_IO(io);
    }
    return nullptr;
}
