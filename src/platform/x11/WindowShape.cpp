#include "platform/WindowShape.h"

#include "platform/x11/X11Window.h"
#include "sdl/SdlPtr.h"

#include <X11/Xutil.h>
#include <X11/extensions/shape.h>

#include <vector>

bool WindowShape::supported(SDL_Window* window)
{
    return sdlX11Window(window) != None;
}

bool WindowShape::apply(SDL_Window* window, SDL_Surface* surface, bool bounding)
{
    if (!surface || !supported(window)) {
        return false;
    }
    Display* display = sdlX11Display(window);
    const Window xwindow = sdlX11Window(window);

    // 32-bit pixels with alpha are read as they are (skin frames are);
    // converting resolves colour keys and indexed formats to plain alpha.
    const SDL_PixelFormatDetails* details = SDL_GetPixelFormatDetails(surface->format);
    const bool direct = details && details->bytes_per_pixel == 4 && details->Amask != 0 &&
                        !SDL_SurfaceHasColorKey(surface) && !SDL_MUSTLOCK(surface);
    SdlSurfacePtr converted;
    if (!direct) {
        converted.reset(SDL_ConvertSurface(surface, SDL_PIXELFORMAT_RGBA32));
        if (!converted) {
            return false;
        }
    }
    const SDL_Surface* pixels = direct ? surface : converted.get();
    const Uint32 alpha = direct ? details->Amask : SDL_GetPixelFormatDetails(SDL_PIXELFORMAT_RGBA32)->Amask;
    // One rectangle per horizontal run of opaque pixels: no server-side
    // pixmap to create and free on every frame.
    std::vector<XRectangle> runs;
    runs.reserve(static_cast<size_t>(pixels->h) * 2);
    for (int y = 0; y < pixels->h; ++y) {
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
            if (x > start) {
                runs.push_back(XRectangle{static_cast<short>(start), static_cast<short>(y),
                                          static_cast<unsigned short>(x - start), 1});
            }
        }
    }

    if (bounding) {
        XShapeCombineRectangles(display, xwindow, ShapeBounding, 0, 0, runs.data(), static_cast<int>(runs.size()),
                                ShapeSet, YXBanded);
    }
    XShapeCombineRectangles(display, xwindow, ShapeInput, 0, 0, runs.data(), static_cast<int>(runs.size()), ShapeSet,
                            YXBanded);
    XFlush(display);
    return true;
}
