#include "app/PresentSurface.h"

void presentSurface(SDL_Renderer* renderer, SdlTexturePtr texture, SDL_Surface* surface)
{
    SDL_UpdateTexture(texture.get(), nullptr, surface->pixels, surface->pitch);
    SDL_RenderClear(renderer);
    SDL_RenderTexture(renderer, texture.get(), nullptr, nullptr);
    SDL_RenderPresent(renderer);
}
