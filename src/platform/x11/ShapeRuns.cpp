/*
 * Scans a surface row by row and turns pixels with nonzero alpha into rectangles one pixel high,
 * reading the surface in place when its layout allows that and an RGBA copy otherwise.
 */
#include "platform/x11/ShapeRuns.h"

#include "sdl/SdlPtr.h"

bool opaqueRuns(SDL_Surface* surface, std::vector<XRectangle>& runs)
{
    runs.clear();
    if (!surface) {
        return false;
    }
    // 32-bit pixels with alpha are read as they are (skin frames are);
    // converting resolves colour keys and indexed formats to plain alpha.
    const SDL_PixelFormatDetails* details = SDL_GetPixelFormatDetails(surface->format);
    const bool direct = details && details->bytes_per_pixel == 4 && details->Amask != 0 &&
                        !SDL_SurfaceHasColorKey(surface) && !SDL_MUSTLOCK(surface);
    // Owns the copy until the function returns, since the scan below reads through a plain pointer
    // to it.
    SdlSurfacePtr converted;
    if (!direct) {
        converted.reset(SDL_ConvertSurface(surface, SDL_PIXELFORMAT_RGBA32));
        if (!converted) {
            return false;
        }
    }
    const SDL_Surface* pixels = direct ? surface : converted.get();
    const Uint32 alpha = direct ? details->Amask : SDL_GetPixelFormatDetails(SDL_PIXELFORMAT_RGBA32)->Amask;
    runs.reserve(static_cast<size_t>(pixels->h) * 2);
    for (int y = 0; y < pixels->h; ++y) {
        // Rows are stepped by the pitch, in bytes, because padding may follow the last pixel of a
        // row.
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(pixels->pixels) +
                                                          static_cast<size_t>(y) * pixels->pitch);
        int x = 0;
        while (x < pixels->w) {
            while (x < pixels->w && (row[x] & alpha) == 0) {
                ++x;
            }
            const int start = x;
            while (x < pixels->w && (row[x] & alpha) != 0) {
                ++x;
            }
            // Alphas 0, 9, 9, 0, 9 give x 1 width 2, then x 4 width 1. Clear pixels at the row's
            // end leave x equal to start and add nothing.
            if (x > start) {
                runs.push_back(XRectangle{static_cast<short>(start), static_cast<short>(y),
                                          static_cast<unsigned short>(x - start), 1});
            }
        }
    }
    return true;
}
