/*
 * Uploads the surface's pixels into the texture, then clears, draws and presents, in that order.
 */
#include "app/PresentSurface.h"

void presentSurface(SDL_Renderer* renderer, SDL_Texture* texture, SDL_Surface* surface)
{
    SDL_UpdateTexture(texture, nullptr, surface->pixels, surface->pitch);
    SDL_RenderClear(renderer);
    SDL_RenderTexture(renderer, texture, nullptr, nullptr);
    SDL_RenderPresent(renderer);
}
