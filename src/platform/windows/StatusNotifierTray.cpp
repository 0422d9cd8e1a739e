#include "platform/StatusNotifierTray.h"

// Windows has its own notification area, which SDL's tray reaches.
std::unique_ptr<StatusNotifierTray> StatusNotifierTray::create(SDL_Surface*, const std::string&, std::vector<Entry>)
{
    return nullptr;
}

StatusNotifierTray::~StatusNotifierTray() = default;

void StatusNotifierTray::pump() { }
