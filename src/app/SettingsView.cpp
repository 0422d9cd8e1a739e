/*
 * Keeps the settings window in step with the menu: each show renders the menu and compares the
 * result with a saved copy of the last picture presented, and only a difference leads to a new
 * texture and a present. Closing hides the window, remembers its position and drops the saved
 * copy; reveal puts the window back there when the menu opens again.
 */
#include "app/SettingsView.h"

#include "app/PresentSurface.h"
#include "menu/DlgMainMenu.h"

#include <SDL3/SDL_log.h>

#include <cstring>

namespace {
// Whether `surface` holds exactly the pixels of `shown`, a picture `shownWidth`
// pixels wide (rows without padding).
bool samePicture(const SDL_Surface* surface, const std::vector<Uint8>& shown, int shownWidth)
{
    const size_t row = static_cast<size_t>(surface->w) * SDL_BYTESPERPIXEL(surface->format);
    if (surface->w != shownWidth || shown.size() != row * static_cast<size_t>(surface->h)) {
        return false;
    }
    const auto* pixels = static_cast<const Uint8*>(surface->pixels);
    for (int y = 0; y < surface->h; ++y) {
        // Surface rows are pitch bytes apart and may end in padding, while the saved rows are
        // packed, so each row is compared on its own.
        if (std::memcmp(pixels + static_cast<size_t>(y) * surface->pitch, shown.data() + y * row, row) != 0) {
            return false;
        }
    }
    return true;
}

void keepPicture(const SDL_Surface* surface, std::vector<Uint8>& shown)
{
    const size_t row = static_cast<size_t>(surface->w) * SDL_BYTESPERPIXEL(surface->format);
    shown.resize(row * static_cast<size_t>(surface->h));
    const auto* pixels = static_cast<const Uint8*>(surface->pixels);
    for (int y = 0; y < surface->h; ++y) {
        std::memcpy(shown.data() + y * row, pixels + static_cast<size_t>(y) * surface->pitch, row);
    }
}
} // namespace

bool SettingsView::show(DlgMainMenu& menu, SDL_Surface* preview)
{
    if (menu.isClosed()) {
        hide();
        // With no saved picture left, the next opening draws afresh.
        shown.clear();
        return true;
    }
    menu.setPreview(preview);
    SDL_Surface* surface = menu.render();
    // The comparison uses the menu's unscaled picture, so an unchanged menu costs no enlarged
    // copy.
    if (samePicture(surface, shown, shownWidth)) {
        reveal();
        return true;
    }
    // At a whole scale above 1 the screen gets a copy, pixel for pixel.
    const SdlSurfacePtr enlarged = scale.enlarge(surface);
    SDL_Surface* picture = enlarged ? enlarged.get() : surface;
    SdlTexturePtr texture(
        SDL_CreateTexture(renderer, picture->format, SDL_TEXTUREACCESS_STREAMING, picture->w, picture->h));
    if (!texture) {
        SDL_Log("Couldn't create texture: %s\n", SDL_GetError());
        // The saved picture is still the old one here, so a later call tries again.
        return false;
    }
    // The menu is opaque from its background up: copying draws the same
    // pixels as blending, at a fraction of the cost in a software renderer.
    SDL_SetTextureBlendMode(texture.get(), SDL_BLENDMODE_NONE);
    if (picture->w != menuWidth || picture->h != menuHeight) {
        SDL_SetWindowSize(window, picture->w, picture->h);
        menuWidth = picture->w;
        menuHeight = picture->h;
    }
    presentSurface(renderer, texture.get(), picture);
    // Saved only after presenting; the copy stands for what the window was last given.
    keepPicture(surface, shown);
    shownWidth = surface->w;
    reveal();
    return true;
}

void SettingsView::hide()
{
    if (visible) {
        // Read only on the change from visible to hidden, as show calls hide on every pass while
        // the menu is closed.
        placed = SDL_GetWindowPosition(window, &placedX, &placedY);
        visible = false;
    }
    SDL_HideWindow(window);
}

void SettingsView::reveal()
{
    SDL_Point first{};
    // A remembered position goes before firstPlace, which is asked only while none has been
    // stored. A window already visible is not moved, so it stays where the user drags it.
    if (!visible && placed) {
        SDL_SetWindowPosition(window, placedX, placedY);
    } else if (!visible && firstPlace && firstPlace(firstPlaceData, menuWidth, menuHeight, first)) {
        SDL_SetWindowPosition(window, first.x, first.y);
    }
    SDL_ShowWindow(window);
    visible = true;
}
