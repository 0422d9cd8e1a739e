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

    // Converting resolves colour keys and indexed formats to plain alpha.
    const SdlSurfacePtr rgba(SDL_ConvertSurface(surface, SDL_PIXELFORMAT_RGBA32));
    if (!rgba) {
        return false;
    }
    // One rectangle per horizontal run of opaque pixels: no server-side
    // pixmap to create and free on every frame.
    std::vector<XRectangle> runs;
    runs.reserve(static_cast<size_t>(rgba->h) * 2);
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const Uint8*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
        int x = 0;
        while (x < rgba->w) {
            while (x < rgba->w && row[x * 4 + 3] == 0) {
                ++x;
            }
            const int start = x;
            while (x < rgba->w && row[x * 4 + 3] != 0) {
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
