#include "app/SettingsView.h"

#include "app/PresentSurface.h"
#include "menu/DlgMainMenu.h"

#include <SDL3/SDL_log.h>

bool SettingsView::show(DlgMainMenu& menu, SDL_Surface* preview)
{
    if (menu.isClosed()) {
        SDL_HideWindow(window);
        return true;
    }
    menu.setPreview(preview);
    SDL_Surface* surface = menu.render();
    SdlTexturePtr texture(
        SDL_CreateTexture(renderer, surface->format, SDL_TEXTUREACCESS_STREAMING, surface->w, surface->h));
    if (!texture) {
        SDL_Log("Couldn't create texture: %s\n", SDL_GetError());
        return false;
    }
    // The menu is opaque from its background up: copying draws the same
    // pixels as blending, at a fraction of the cost in a software renderer.
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_NONE);
    if (surface->w != menuWidth || surface->h != menuHeight) {
        SDL_SetWindowSize(window, surface->w, surface->h);
        menuWidth = surface->w;
        menuHeight = surface->h;
    }
    presentSurface(renderer, std::move(texture), surface);
    SDL_ShowWindow(window);
    return true;
}
