/*
 * Creates surfaces in the widgets' shared pixel format and fills them byte by byte.
 */
#include "ui/WidgetSurface.h"

#include <cstring>

SDL_PixelFormat widgetPixelFormat()
{
    return SDL_GetPixelFormatForMasks(32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000);
}

SDL_Surface* createWidgetSurface(int w, int h)
{
    return SDL_CreateSurface(w < 0 ? 0 : w, h < 0 ? 0 : h, widgetPixelFormat());
}

void fillSurfaceBytes(SDL_Surface* surface, Uint8 value)
{
    if (!surface || !surface->pixels || surface->h <= 0) {
        return;
    }
    // Counts by pitch, since a row may be padded beyond its pixels.
    std::memset(surface->pixels, value, static_cast<size_t>(surface->pitch) * static_cast<size_t>(surface->h));
}
