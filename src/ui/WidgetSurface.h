#pragma once

#include <SDL3/SDL.h>

// Every widget and dialog draws into surfaces of one format: 32 bits per
// pixel with the bytes R, G, B, A in memory.

// The widgets' pixel format, derived from the R/G/B/A masks.
SDL_PixelFormat widgetPixelFormat();

// A new w x h surface in the widgets' format, or null when SDL cannot make
// one. Negative sizes are taken as 0, which gives a surface with no pixels.
SDL_Surface* createWidgetSurface(int w, int h);

// Sets every byte of the surface's pixels to `value` (0xFF: opaque white).
// Does nothing for a null surface or one without pixels.
void fillSurfaceBytes(SDL_Surface* surface, Uint8 value);
