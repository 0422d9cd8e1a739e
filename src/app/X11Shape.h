#pragma once

#include <SDL3/SDL_surface.h>
#include <SDL3/SDL_video.h>

// Cuts an X11 window to the opaque pixels of a surface: the input shape (what
// receives the pointer) and normally the bounding shape (what is drawn at
// all). SDL sets only the input shape on X11, so without a compositing
// manager the transparent pixels would show as a black box; the bounding
// shape makes the outline exact with or without a compositor. Elsewhere it
// does nothing.
class X11Shape {
public:
    // True when `window` is an X11 window that this layer can shape.
    static bool supported(SDL_Window* window);

    // Sets the input shape, and with `bounding` the bounding shape too, from
    // the alpha of `surface` (a colour key counts as transparent). Returns
    // false when the window is not X11 or the surface cannot be read.
    static bool apply(SDL_Window* window, SDL_Surface* surface, bool bounding = true);
};
