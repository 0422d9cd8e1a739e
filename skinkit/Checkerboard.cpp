/*
 * Fills an area with alternating squares, row by row; `square` must be above zero or the loops
 * would not advance.
 */
#include "Checkerboard.h"

void drawCheckerboard(SDL_Surface* target, const SDL_Rect& area, int square)
{
    const Uint32 light = SDL_MapSurfaceRGB(target, 255, 255, 255);
    const Uint32 dark = SDL_MapSurfaceRGB(target, 214, 214, 220);
    for (int y = 0; y < area.h; y += square) {
        for (int x = 0; x < area.w; x += square) {
            // Squares at the right and bottom edges are cut to fit.
            const SDL_Rect cell = {area.x + x, area.y + y, SDL_min(square, area.w - x), SDL_min(square, area.h - y)};
            SDL_FillSurfaceRect(target, &cell, ((x + y) / square) % 2 ? dark : light);
        }
    }
}
