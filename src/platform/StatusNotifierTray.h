#pragma once

#include <SDL3/SDL_surface.h>
#include <SDL3/SDL_tray.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

struct DBusConnection;

// A notification-area icon spoken directly over the session bus (a
// StatusNotifierItem with its menu as a com.canonical.dbusmenu object), for
// desktops whose panel hosts such items. The panel draws the icon and the
// menu itself, as it does for the indicator library SDL's tray goes through,
// so the user sees the same; but no GTK is loaded into the program for it.
// Desktops without such a host (panels that embed X windows) keep SDL's tray,
// and so does Windows, where create() always gives null.
class StatusNotifierTray {
public:
    // An entry of the menu; its callback is SDL's kind, called with a null
    // SDL_TrayEntry.
    // A check box entry is ticked by `checked`; a click calls `toggle` with
    // the opposite state and ticks it as `toggle` returns.
    struct Entry {
        std::string label;
        SDL_TrayCallback callback = nullptr;
        void* userData = nullptr;
        bool checkbox = false;
        bool checked = false;
        bool (*toggle)(bool on) = nullptr;
    };

    // Registers the item with the desktop's watcher; null (nothing left
    // behind) when there is no session bus, no watcher or no host behind it.
    static std::unique_ptr<StatusNotifierTray> create(SDL_Surface* icon, const std::string& tooltip,
                                                      std::vector<Entry> entries);
    ~StatusNotifierTray();
    StatusNotifierTray(const StatusNotifierTray&) = delete;
    StatusNotifierTray& operator=(const StatusNotifierTray&) = delete;

    // Answers what the panel asked and runs the entries it reports clicked;
    // never waits. Called once a pass on the main thread.
    void pump();

    DBusConnection* connection = nullptr;
    std::string busName;
    std::string tooltip;
    std::vector<Entry> entries; // menu item ids 1, 2, ... in this order
    uint32_t revision = 1;      // of the menu's layout, raised when a tick changes
    int iconWidth = 0;
    int iconHeight = 0;
    std::vector<uint8_t> iconPixels; // A, R, G, B bytes per pixel, rows without padding

private:
    StatusNotifierTray() = default;
};
