/*
 * Cuts an X11 window to the rectangles that opaqueRuns collects from a surface: the input shape,
 * and on request the bounding shape as well.
 */
#include "platform/WindowShape.h"

#include "platform/x11/ShapeRuns.h"
#include "platform/x11/X11Window.h"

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

    // A surface that cannot be read leaves the shape as it was.
    std::vector<XRectangle> runs;
    if (!opaqueRuns(surface, runs)) {
        return false;
    }

    // Without `bounding` the window's outline stays as it was and just the area that takes the
    // pointer changes.
    if (bounding) {
        XShapeCombineRectangles(display, xwindow, ShapeBounding, 0, 0, runs.data(), static_cast<int>(runs.size()),
                                ShapeSet, YXBanded);
    }
    // With no runs the input region becomes empty, so clicks pass through the whole window.
    XShapeCombineRectangles(display, xwindow, ShapeInput, 0, 0, runs.data(), static_cast<int>(runs.size()), ShapeSet,
                            YXBanded);
    XFlush(display);
    return true;
}
