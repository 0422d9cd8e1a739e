#include "app/TrayIcon.h"

#include "menu/DlgMainMenu.h"
#include "platform/Autostart.h"

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_log.h>

namespace {
// A desktop without a notification area stays without one for the whole
// run: say so once, and do not ask again at every skin change (SDL's tray
// retries its toolkit set-up on every call, and a second set-up after a
// failed one crashes inside that toolkit).
bool trayUnavailable = false;
} // namespace

TrayIcon::TrayIcon(SDL_Surface* icon, DlgMainMenu* menu)
{
    if (trayUnavailable) {
        return;
    }
    tray.reset(SDL_CreateTray(icon, "Nalvu"));
    if (!tray) {
        SDL_Log("No tray icon: %s", SDL_GetError());
        trayUnavailable = true;
        return;
    }
    trayMenu = SDL_CreateTrayMenu(tray.get());
    openEntry = SDL_InsertTrayEntryAt(trayMenu, -1, "Avaa valikko", SDL_TRAYENTRY_BUTTON);
    // Ticked from what is set now: the user may have changed it elsewhere.
    autostartEntry = SDL_InsertTrayEntryAt(trayMenu, -1, "Käynnistä kirjautuessa",
                                           SDL_TRAYENTRY_CHECKBOX | (autostartEnabled() ? SDL_TRAYENTRY_CHECKED : 0));
    quitEntry = SDL_InsertTrayEntryAt(trayMenu, -1, "Sulje Nalvu", SDL_TRAYENTRY_BUTTON);
    SDL_SetTrayEntryCallback(openEntry, openMenuCallback, menu);
    SDL_SetTrayEntryCallback(autostartEntry, autostartCallback, nullptr);
    SDL_SetTrayEntryCallback(quitEntry, quitCallback, nullptr);
}

void SDLCALL TrayIcon::openMenuCallback(void* userdata, SDL_TrayEntry*)
{
    static_cast<DlgMainMenu*>(userdata)->setClosed(false);
}

void SDLCALL TrayIcon::autostartCallback(void*, SDL_TrayEntry* entry)
{
    // The entry has ticked or unticked itself before it calls back.
    const bool on = SDL_GetTrayEntryChecked(entry);
    if (!setAutostart(on)) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Could not change starting at login: %s", SDL_GetError());
    }
    // The tick shows what is set, also after a failure.
    SDL_SetTrayEntryChecked(entry, autostartEnabled());
}

void SDLCALL TrayIcon::quitCallback(void*, SDL_TrayEntry*)
{
    SDL_Event event{};
    event.type = SDL_EVENT_QUIT;
    SDL_PushEvent(&event);
}
