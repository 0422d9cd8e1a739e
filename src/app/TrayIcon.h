#pragma once

#include "sdl/SdlPtr.h"

#include <SDL3/SDL_surface.h>
#include <SDL3/SDL_tray.h>

class DlgMainMenu;

// The notification-area icon: the skin's resting frame, the tooltip "Nalvu"
// and a menu with "Avaa valikko", the switch "Käynnistä kirjautuessa" (start
// at login) and "Sulje Nalvu". Made anew for every
// skin, so the icon follows the skin. Owns neither the icon nor the menu.
struct TrayIcon {
    SdlTrayPtr tray; // SDL destroys the menu and its entries with the tray
    SDL_TrayMenu* trayMenu = nullptr;
    SDL_TrayEntry* openEntry = nullptr;
    SDL_TrayEntry* autostartEntry = nullptr; // ticked while Nalvu starts at login
    SDL_TrayEntry* quitEntry = nullptr;

    // `icon` may be null (a skin without a stay frame). Where the desktop
    // has no notification area, the TrayIcon stays empty and the program
    // goes on without it.
    TrayIcon(SDL_Surface* icon, DlgMainMenu* menu);
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    static void SDLCALL openMenuCallback(void* userdata, SDL_TrayEntry* entry);
    static void SDLCALL autostartCallback(void* userdata, SDL_TrayEntry* entry);
    static void SDLCALL quitCallback(void* userdata, SDL_TrayEntry* entry);
};
