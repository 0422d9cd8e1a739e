#include "platform/SeenOutline.h"

#include "sdl/SdlPtr.h"

#include <cstddef>
#include <cstdint>

SeenOutline SeenOutline::of(const SDL_Surface* frame, int x, int y, int factor)
{
    SeenOutline outline;
    outline.x = x;
    outline.y = y;
    outline.factor = factor > 0 ? factor : 1;
    if (!frame) {
        return outline;
    }
    // Converting resolves colour keys and indexed formats to plain alpha; it
    // only reads the frame.
    const SdlSurfacePtr rgba(SDL_ConvertSurface(const_cast<SDL_Surface*>(frame), SDL_PIXELFORMAT_RGBA32));
    if (!rgba) {
        return outline;
    }
    outline.w = rgba->w;
    outline.h = rgba->h;
    outline.opaque.resize(static_cast<size_t>(rgba->w) * static_cast<size_t>(rgba->h));
    for (int row = 0; row < rgba->h; ++row) {
        const auto* pixel = static_cast<const Uint8*>(rgba->pixels) + static_cast<size_t>(row) * rgba->pitch;
        for (int column = 0; column < rgba->w; ++column) {
            outline.opaque[static_cast<size_t>(row) * rgba->w + column] = pixel[column * 4 + 3] != 0;
        }
    }
    return outline;
}

bool SeenOutline::holds(int px, int py) const
{
    // In 64 bits: a point far away must not wrap round into the frame.
    const int64_t dx = static_cast<int64_t>(px) - x;
    const int64_t dy = static_cast<int64_t>(py) - y;
    if (dx < 0 || dy < 0) {
        return false;
    }
    const int64_t column = dx / factor;
    const int64_t row = dy / factor;
    if (column >= w || row >= h) {
        return false;
    }
    return opaque[static_cast<size_t>(row * w + column)];
}
