// A frame file of a folder skin: any bytes as "skin/fz/img/1.png", loaded by
// SkinLoader::loadFrame (decode, size check, conversion of indexed formats, colour
// key), then used the way the program uses a frame: uploaded to a streaming
// texture in its own format, converted to RGBA for the window shape, and
// blitted into the menu's preview.
#include "FuzzSupport.h"
#include "skin/SkinLoader.h"

#include <SDL3/SDL.h>

namespace {

SDL_Surface* target = nullptr;
SDL_Renderer* renderer = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::enterScratchFolder();
    fuzz::silenceSdlLog();
    target = SDL_CreateSurface(1, 1, SDL_PIXELFORMAT_ARGB8888);
    renderer = target ? SDL_CreateSoftwareRenderer(target) : nullptr;
    if (!renderer) {
        fuzz::fail("no software renderer");
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::writeFile("skin/fz/img/1.png", data, size);
    SkinLoader loader("fz");
    const SdlSurfacePtr loaded = loader.loadFrame("img", 0);
    SDL_Surface* frame = loaded.get();
    if (!frame) {
        return 0;
    }
    FUZZ_CHECK(frame->w > 0 && frame->h > 0 && frame->w <= 4096 && frame->h <= 4096);
    FUZZ_CHECK(!SDL_ISPIXELFORMAT_INDEXED(frame->format));
    FUZZ_CHECK(frame->pixels != nullptr);

    // The companion window's texture takes the frame's own format.
    SDL_Texture* texture = SDL_CreateTexture(renderer, frame->format, SDL_TEXTUREACCESS_STREAMING, frame->w, frame->h);
    FUZZ_CHECK(texture != nullptr);
    FUZZ_CHECK(SDL_UpdateTexture(texture, nullptr, frame->pixels, frame->pitch));
    SDL_DestroyTexture(texture);

    // The window shape reads the frame as RGBA.
    SDL_Surface* rgba = SDL_ConvertSurface(frame, SDL_PIXELFORMAT_RGBA32);
    FUZZ_CHECK(rgba != nullptr);
    SDL_DestroySurface(rgba);

    // The menu's preview well.
    SDL_Surface* preview = SDL_CreateSurface(frame->w, frame->h, SDL_PIXELFORMAT_ABGR8888);
    FUZZ_CHECK(preview != nullptr);
    FUZZ_CHECK(SDL_BlitSurface(frame, nullptr, preview, nullptr));
    SDL_DestroySurface(preview);
    return 0;
}
