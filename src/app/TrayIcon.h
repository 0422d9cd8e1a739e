#pragma once

#include "sdl/SdlPtr.h"

#include <SDL3/SDL_surface.h>
#include <SDL3/SDL_tray.h>

#include <memory>

class DlgMainMenu;
class StatusNotifierTray;

// The notification-area icon: the skin's resting frame, the tooltip "Nalvu"
// and a menu with "Avaa valikko", the switch "Käynnistä kirjautuessa" (start
// at login) and "Sulje Nalvu". Made anew for every
// skin, so the icon follows the skin. Owns neither the icon nor the menu.
// Where the desktop's panel hosts status notifier items the icon is spoken
// over the session bus directly; elsewhere it is SDL's tray, which loads GTK
// (about 17 MB of the program's memory) to embed it.
struct TrayIcon {
    std::unique_ptr<StatusNotifierTray> statusNotifier; // null: SDL's tray, if any
    SdlTrayPtr tray;                                    // SDL destroys the menu and its entries with the tray
    SDL_TrayMenu* trayMenu = nullptr;
    SDL_TrayEntry* openEntry = nullptr;
    SDL_TrayEntry* autostartEntry = nullptr; // ticked while Nalvu starts at login
    SDL_TrayEntry* quitEntry = nullptr;

    // `icon` may be null (a skin without a stay frame). Where the desktop
    // has no notification area, the TrayIcon stays empty and the program
    // goes on without it.
    TrayIcon(SDL_Surface* icon, DlgMainMenu* menu);
    ~TrayIcon();
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    // Lets the entries' callbacks run: SDL's tray does so while events are
    // polled; the bus's icon when this is called, once a pass before that.
    void pump();

    static void SDLCALL openMenuCallback(void* userdata, SDL_TrayEntry* entry);
    static void SDLCALL autostartCallback(void* userdata, SDL_TrayEntry* entry);
    // Turns starting at login on or off; returns whether it is on now.
    static bool toggleAutostart(bool on);
    static void SDLCALL quitCallback(void* userdata, SDL_TrayEntry* entry);
};
