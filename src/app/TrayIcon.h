#pragma once

#include "app/TrayMenu.h"
#include "platform/EmbeddedTray.h"
#include "platform/StatusNotifierTray.h"
#include "platform/TrayWatch.h"
#include "sdl/SdlPtr.h"

#include <SDL3/SDL_surface.h>
#include <SDL3/SDL_tray.h>

#include <memory>
#include <vector>

class DlgMainMenu;

// The notification-area icon: the skin's resting frame, the tooltip "Nalvu"
// and a menu with "Avaa valikko", the switches "Käynnistä kirjautuessa" (start
// at login) and "Kävele ikkunoiden päällä" (walk on windows), and "Sulje
// Nalvu". Made anew for every skin, so the icon follows the skin. Owns neither the icon nor the menu.
// Where the desktop's panel hosts status notifier items the icon is spoken
// over the session bus directly; where the panel embeds X windows it is a
// window of the program's own with a menu the program draws. Where neither
// runs yet it waits for one to start and goes there; on Windows it is SDL's
// tray.
struct TrayIcon {
    // The menu's entries, the same for every kind of tray.
    std::vector<StatusNotifierTray::Entry> entries;
    SDL_Surface* icon = nullptr;                        // the Pet's, may be null
    std::unique_ptr<TrayWatch> watch;                   // while no panel shows the icon
    std::unique_ptr<StatusNotifierTray> statusNotifier; // null: another kind
    std::unique_ptr<EmbeddedTray> embedded;             // null: another kind
    std::unique_ptr<TrayMenu> embeddedMenu;             // while its pop-up is shown
    SdlTrayPtr tray;                                    // SDL destroys the menu and its entries with the tray
    SDL_TrayMenu* trayMenu = nullptr;
    std::vector<SDL_TrayEntry*> sdlEntries; // SDL's tray: one for each of `entries`

    // `icon` may be null (a skin without a stay frame). Where the desktop
    // has no notification area yet, the TrayIcon waits for one (see pump());
    // where it has none at all, it stays empty and the program goes on.
    TrayIcon(SDL_Surface* icon, DlgMainMenu* menu);
    ~TrayIcon();
    TrayIcon(const TrayIcon&) = delete;
    TrayIcon& operator=(const TrayIcon&) = delete;

    // Lets the entries' callbacks run: SDL's tray does so while events are
    // polled; the bus's and the embedded icon when this is called, once a
    // pass before that. While waiting for a panel, puts the icon on one that
    // started.
    void pump();
    // The icon on a panel that hosts status notifier items, or else in a
    // tray that embeds X windows; false when neither runs.
    bool placeOnPanel();
    // What the embedded icon and its pop-up menu were told since the last pass.
    void followEmbedded();
    // Runs entry `index` as a click on it.
    void choose(size_t index);

    static void SDLCALL openMenuCallback(void* userdata, SDL_TrayEntry* entry);
    // SDL's tray: a check entry of `entries`, given as user data, was clicked.
    static void SDLCALL checkboxCallback(void* userdata, SDL_TrayEntry* entry);
    // Turns starting at login on or off; returns whether it is on now.
    static bool toggleAutostart(bool on);
    // Turns walking on windows on or off; returns whether it is on now.
    static bool toggleWalkOnWindows(bool on);
    static void SDLCALL quitCallback(void* userdata, SDL_TrayEntry* entry);
};
