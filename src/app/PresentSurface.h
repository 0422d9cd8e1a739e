#pragma once

#include "sdl/SdlPtr.h"

#include <SDL3/SDL_render.h>

// Fills `texture` (made for this pass, of the surface's format and size)
// from `surface`, draws it over the whole window and presents. The texture
// is handed over and goes at the end: no texture outlives its pass.
void presentSurface(SDL_Renderer* renderer, SdlTexturePtr texture, SDL_Surface* surface);
