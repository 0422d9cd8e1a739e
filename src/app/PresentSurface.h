#pragma once

#include "sdl/SdlPtr.h"

#include <SDL3/SDL_render.h>

// Fills `texture` (of the surface's format and size) from `surface`, draws it
// over the whole window and presents.
void presentSurface(SDL_Renderer* renderer, SDL_Texture* texture, SDL_Surface* surface);
