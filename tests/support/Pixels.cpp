/*
 * Reads surface pixels as plain colours and counts the dark ones in a rectangle.
 */
#include "support/Pixels.h"

std::ostream& operator<<(std::ostream& os, const Rgba& c)
{
    return os << "(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ")";
}

Rgba pixelAt(SDL_Surface* surface, int x, int y)
{
    Uint8 r = 0, g = 0, b = 0, a = 0;
    if (!SDL_ReadSurfacePixel(surface, x, y, &r, &g, &b, &a)) {
        return Rgba{-1, -1, -1, -1};
    }
    return Rgba{r, g, b, a};
}

int countDark(SDL_Surface* surface, int x, int y, int w, int h)
{
    int dark = 0;
    for (int j = y; j < y + h; ++j) {
        for (int i = x; i < x + w; ++i) {
            const Rgba c = pixelAt(surface, i, j);
            // An unreadable pixel has alpha -1 and fails the first test, so parts of the rectangle
            // outside the surface add nothing.
            if (c.a > 0 && c.r < 100 && c.g < 100 && c.b < 100) {
                ++dark;
            }
        }
    }
    return dark;
}
