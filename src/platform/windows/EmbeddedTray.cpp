/*
 * Offers no embedded tray on Windows: create() returns null whatever it is passed, and the other
 * members do nothing, reporting no input and no pop-up shown.
 */
#include "platform/EmbeddedTray.h"

#include <utility>

// Windows has its own notification area, which SDL's tray reaches.
struct EmbeddedTray::Native { };

std::unique_ptr<EmbeddedTray> EmbeddedTray::create(SDL_Surface*, const std::string&)
{
    return nullptr;
}

EmbeddedTray::EmbeddedTray(std::unique_ptr<Native> native) : native(std::move(native)) { }

EmbeddedTray::~EmbeddedTray() = default;

std::vector<EmbeddedTray::Input> EmbeddedTray::pump()
{
    return {};
}

void EmbeddedTray::showPopup(SDL_Surface*) { }

void EmbeddedTray::hidePopup() { }

bool EmbeddedTray::popupShown() const
{
    return false;
}
