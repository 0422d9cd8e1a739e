#pragma once

#include <SDL3/SDL_surface.h>
#include <SDL3/SDL_video.h>

// Cuts a window to the opaque pixels of a surface with the window system's
// own requests: the input shape (what receives the pointer) and normally the
// bounding shape (what is drawn at all). On X11, SDL sets only the input
// shape, so without a compositing manager the transparent pixels would show
// as a black box; the bounding shape makes the outline exact with or without
// a compositor, and SDL's own call leaves a server-side pixmap behind on
// every call. Where a backend has nothing better than SDL_SetWindowShape,
// supported() is false.
class WindowShape {
public:
    // True when `window` is one that this layer can shape.
    static bool supported(SDL_Window* window);

    // Sets the input shape, and with `bounding` the bounding shape too, from
    // the alpha of `surface` (a colour key counts as transparent). Returns
    // false when the window is not supported or the surface cannot be read.
    static bool apply(SDL_Window* window, SDL_Surface* surface, bool bounding = true);
};
