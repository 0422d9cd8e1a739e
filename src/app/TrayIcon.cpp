#include "app/TrayIcon.h"

#include "menu/DlgMainMenu.h"
#include "menu/WalkOnWindowsSetting.h"
#include "platform/Autostart.h"

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_log.h>

namespace {
// A desktop without a notification area stays without one for the whole
// run: say so once, and do not ask again at every skin change (SDL's tray
// retries its toolkit set-up on every call, and a second set-up after a
// failed one crashes inside that toolkit).
bool trayUnavailable = false;
// The wait for a panel is reported once, not at every skin change.
bool waitReported = false;
} // namespace

TrayIcon::TrayIcon(SDL_Surface* icon, DlgMainMenu* menu) : icon(icon)
{
    if (trayUnavailable) {
        return;
    }
    // The menu's entries, in order. Starting at login is ticked from what is
    // set now: the user may have changed it elsewhere.
    entries = {
        {"Avaa valikko", openMenuCallback, menu},
        {"Käynnistä kirjautuessa", nullptr, nullptr, true, autostartEnabled(), toggleAutostart},
        {"Kävele ikkunoiden päällä", nullptr, nullptr, true, WalkOnWindowsSetting::enabled(), toggleWalkOnWindows},
        {"Sulje Nalvu", quitCallback, nullptr}};
    if (placeOnPanel()) {
        return;
    }
    // No panel shows icons now. On a desktop without one, a toolkit's tray
    // would load about 17 MB (and wake the accessibility bus) for an icon
    // nobody sees: wait for a panel to start instead.
    watch = TrayWatch::create();
    if (watch) {
        if (!waitReported) {
            waitReported = true;
            SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "No panel shows tray icons: waiting for one to start");
        }
        return;
    }
    tray.reset(SDL_CreateTray(icon, "Nalvu"));
    if (!tray) {
        SDL_Log("No tray icon: %s", SDL_GetError());
        trayUnavailable = true;
        return;
    }
    trayMenu = SDL_CreateTrayMenu(tray.get());
    for (StatusNotifierTray::Entry& entry : entries) {
        const SDL_TrayEntryFlags flags = entry.checkbox
                                             ? SDL_TRAYENTRY_CHECKBOX | (entry.checked ? SDL_TRAYENTRY_CHECKED : 0)
                                             : SDL_TRAYENTRY_BUTTON;
        SDL_TrayEntry* made = SDL_InsertTrayEntryAt(trayMenu, -1, entry.label.c_str(), flags);
        sdlEntries.push_back(made);
        if (entry.checkbox) {
            SDL_SetTrayEntryCallback(made, checkboxCallback, &entry);
        } else {
            SDL_SetTrayEntryCallback(made, entry.callback, entry.userData);
        }
    }
}

bool TrayIcon::placeOnPanel()
{
    statusNotifier = StatusNotifierTray::create(icon, "Nalvu", entries);
    if (statusNotifier) {
        return true;
    }
    embedded = EmbeddedTray::create(icon, "Nalvu");
    return embedded != nullptr;
}

TrayIcon::~TrayIcon() = default;

void TrayIcon::pump()
{
    if (watch && watch->appeared() && placeOnPanel()) {
        SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "A panel started: the tray icon is shown there");
        watch.reset();
    }
    if (statusNotifier) {
        statusNotifier->pump();
    }
    if (embedded) {
        followEmbedded();
    }
}

void TrayIcon::followEmbedded()
{
    for (const EmbeddedTray::Input& input : embedded->pump()) {
        if (input.kind == EmbeddedTray::Input::Kind::IconClick) {
            std::vector<TrayMenu::Row> rows;
            for (const StatusNotifierTray::Entry& entry : entries) {
                rows.push_back({entry.label, entry.checkbox, entry.checked});
            }
            embeddedMenu = std::make_unique<TrayMenu>(std::move(rows));
            embedded->showPopup(embeddedMenu->render().get());
            continue;
        }
        if (!embeddedMenu) {
            continue;
        }
        const TrayMenu::Outcome outcome = embeddedMenu->handle(input);
        switch (outcome.kind) {
        case TrayMenu::Outcome::Kind::None: break;
        case TrayMenu::Outcome::Kind::Redraw: embedded->showPopup(embeddedMenu->render().get()); break;
        case TrayMenu::Outcome::Kind::Close:
        case TrayMenu::Outcome::Kind::Choose:
            embedded->hidePopup();
            embeddedMenu.reset();
            if (outcome.kind == TrayMenu::Outcome::Kind::Choose) {
                choose(static_cast<size_t>(outcome.row));
            }
            break;
        }
        if (!embeddedMenu) {
            // The rest of this pass's input was meant for the closed menu.
            break;
        }
    }
}

void TrayIcon::choose(size_t index)
{
    if (index >= entries.size()) {
        return;
    }
    StatusNotifierTray::Entry& entry = entries[index];
    if (entry.checkbox) {
        if (entry.toggle) {
            entry.checked = entry.toggle(!entry.checked);
        }
    } else if (entry.callback) {
        entry.callback(entry.userData, nullptr);
    }
}

void SDLCALL TrayIcon::openMenuCallback(void* userdata, SDL_TrayEntry*)
{
    static_cast<DlgMainMenu*>(userdata)->setClosed(false);
}

bool TrayIcon::toggleAutostart(bool on)
{
    if (!setAutostart(on)) {
        SDL_LogError(SDL_LOG_CATEGORY_APPLICATION, "Could not change starting at login: %s", SDL_GetError());
    }
    // The tick shows what is set, also after a failure.
    return autostartEnabled();
}

bool TrayIcon::toggleWalkOnWindows(bool on)
{
    return WalkOnWindowsSetting::set(on);
}

void SDLCALL TrayIcon::checkboxCallback(void* userdata, SDL_TrayEntry* entry)
{
    // The entry has ticked or unticked itself before it calls back.
    auto* row = static_cast<StatusNotifierTray::Entry*>(userdata);
    row->checked = row->toggle ? row->toggle(SDL_GetTrayEntryChecked(entry)) : row->checked;
    SDL_SetTrayEntryChecked(entry, row->checked);
}

void SDLCALL TrayIcon::quitCallback(void*, SDL_TrayEntry*)
{
    SDL_Event event{};
    event.type = SDL_EVENT_QUIT;
    SDL_PushEvent(&event);
}
