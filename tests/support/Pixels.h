#pragma once

#include <SDL3/SDL_surface.h>

#include <ostream>

// A colour as a test compares it: 0..255 a component, or -1 in all four where
// a pixel could not be read (outside the surface, say).
struct Rgba {
    int r, g, b, a;
    bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
    bool operator!=(const Rgba& o) const { return !(*this == o); }
};
std::ostream& operator<<(std::ostream& os, const Rgba& c);

// The colour at (x, y) of a surface of any format.
Rgba pixelAt(SDL_Surface* surface, int x, int y);

// Pixels in the rectangle that are not transparent and whose red, green and
// blue are all below 100: the ink of black text.
int countDark(SDL_Surface* surface, int x, int y, int w, int h);
