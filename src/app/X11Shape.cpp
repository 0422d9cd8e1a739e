/*
 * Reads a surface's alpha row by row, turns it into one-pixel-high rectangles and hands these to
 * the X server as the window's shape. Both methods take the display and window number from SDL's
 * window properties, and apply() asks supported() first, so another video driver gets false and no
 * X call. Builds without X11 answer false throughout.
 */
#include "app/X11Shape.h"

#include "sdl/SdlPtr.h"

#include <SDL3/SDL_properties.h>

#include <cstring>
#include <vector>

#if defined(NALVU_HAVE_X11)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/shape.h>
#endif

bool X11Shape::supported(SDL_Window* window)
{
#if defined(NALVU_HAVE_X11)
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!window || !driver || std::strcmp(driver, "x11") != 0) {
        return false;
    }
    SDL_PropertiesID props = SDL_GetWindowProperties(window);
    return SDL_GetPointerProperty(props, SDL_PROP_WINDOW_X11_DISPLAY_POINTER, nullptr) != nullptr &&
           SDL_GetNumberProperty(props, SDL_PROP_WINDOW_X11_WINDOW_NUMBER, 0) != 0;
#else
    (void)window;
    return false;
#endif
}

bool X11Shape::apply(SDL_Window* window, SDL_Surface* surface, bool bounding)
{
#if defined(NALVU_HAVE_X11)
    if (!surface || !supported(window)) {
        return false;
    }
    SDL_PropertiesID props = SDL_GetWindowProperties(window);
    auto* display = static_cast<Display*>(SDL_GetPointerProperty(props, SDL_PROP_WINDOW_X11_DISPLAY_POINTER, nullptr));
    auto xwindow = static_cast<Window>(SDL_GetNumberProperty(props, SDL_PROP_WINDOW_X11_WINDOW_NUMBER, 0));

    // Converting resolves colour keys and indexed formats to plain alpha.
    const SdlSurfacePtr rgba(SDL_ConvertSurface(surface, SDL_PIXELFORMAT_RGBA32));
    if (!rgba) {
        return false;
    }
    // One rectangle per horizontal run of opaque pixels: no server-side
    // pixmap to create and free on every frame.
    std::vector<XRectangle> runs;
    // Two runs a row is only a first guess; the list grows for pictures with more gaps.
    runs.reserve(static_cast<size_t>(rgba->h) * 2);
    for (int y = 0; y < rgba->h; ++y) {
        const auto* row = static_cast<const Uint8*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
        int x = 0;
        while (x < rgba->w) {
            // RGBA32 puts alpha in the fourth byte on either byte order. Anything above zero
            // counts as opaque: alphas 0, 255, 255, 0, 9 give a run at 1 of width 2 and one at 4
            // of width 1.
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

    // YXBanded promises the server rectangles sorted by row and then from left to right, which is
    // the order the loops above produce. A fully transparent surface gives an empty list, and with
    // it an empty shape that takes no pointer input.
    if (bounding) {
        XShapeCombineRectangles(display, xwindow, ShapeBounding, 0, 0, runs.data(), static_cast<int>(runs.size()),
                                ShapeSet, YXBanded);
    }
    XShapeCombineRectangles(display, xwindow, ShapeInput, 0, 0, runs.data(), static_cast<int>(runs.size()), ShapeSet,
                            YXBanded);
    // Xlib only queues the requests; flushing sends them now instead of with some later call.
    XFlush(display);
    return true;
#else
    (void)window;
    (void)surface;
    (void)bounding;
    return false;
#endif
}
