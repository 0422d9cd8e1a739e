#pragma once

#include "sdl/SdlPtr.h"

#include <SDL3/SDL_rect.h>
#include <SDL3/SDL_surface.h>

#include <vector>

// The dog as the user saw it when they pressed on it: which desktop points
// its opaque pixels covered. The press changes the picture (the dog hangs,
// then drops or flops), so a second press of a double-click may fall where
// the new picture is transparent; it still aims at the dog the user saw.
// That may be more than one picture: one that changed just before the press
// was read may still have been on the screen when the user pressed. Plain
// data, made from the frames on screen and tested without a window.
class SeenOutline {
public:
    struct Picture {
        int x = 0; // the frame's top-left corner on the desktop
        int y = 0;
        int w = 0; // the frame's size in its own pixels
        int h = 0;
        int factor = 1;
        std::vector<bool> opaque; // w * h, row by row
    };

    // Adds the outline of `frame` with its top-left corner at the desktop
    // point (x, y), each of its pixels shown as a `factor` x `factor` square.
    // A pixel with any alpha counts (a colour key is transparent), as in the
    // window's shape. Adds nothing when there is no frame or it cannot be read.
    void add(const SDL_Surface* frame, int x, int y, int factor);

    // Whether the desktop point (x, y) showed an opaque pixel of the dog in
    // any of the pictures.
    bool holds(int x, int y) const;

    // The smallest desktop rectangle that holds every picture; empty (0 x 0)
    // when there is none.
    SDL_Rect bounds() const;

    // A shape for a window of `shape`'s size whose top-left corner is at the
    // desktop point (x, y): `shape`'s own pixels, made opaque wherever the
    // outline lies inside the window, so the window takes presses there too.
    // RGBA32; null when `shape` is null or the copy cannot be made.
    SdlSurfacePtr widen(const SDL_Surface* shape, int x, int y) const;

    std::vector<Picture> pictures;
};
