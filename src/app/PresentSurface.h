#pragma once

#include <SDL3/SDL_render.h>

// Fills `texture` (made for this pass, of the surface's format and size)
// from `surface`, draws it over the whole window, presents, and destroys
// the texture: no texture outlives its pass.
void presentSurface(SDL_Renderer* renderer, SDL_Texture* texture, SDL_Surface* surface);
