#pragma once

#include <SDL3/SDL.h>

// Light grey squares on white under a frame, so that its transparent
// pixels show as the pattern and its white ones as white.
void drawCheckerboard(SDL_Surface* target, const SDL_Rect& area, int square = 8);
