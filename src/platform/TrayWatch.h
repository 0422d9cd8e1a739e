#pragma once

#include <memory>

// Where no panel shows notification-area icons yet: watches for one to
// start, so the icon goes there when it does, without a toolkit loaded and
// without asking anyone in every pass. Both kinds of panel announce
// themselves: one that hosts status notifier items takes the watcher's name
// on the session bus (and registers its host with it), a tray that embeds X
// windows takes the screen's tray selection and says so on the root window.
// Windows always has its notification area, reached through SDL's tray:
// create() gives null there.
class TrayWatch {
public:
    // Starts listening on a bus connection and an X connection of its own
    // (either may be missing); null where the platform's own tray is used.
    static std::unique_ptr<TrayWatch> create();
    ~TrayWatch();
    TrayWatch(const TrayWatch&) = delete;
    TrayWatch& operator=(const TrayWatch&) = delete;

    // Whether a panel may have started since the last call (true once at
    // first, for one that started while the watch was being set up); reads
    // only what already arrived, never waits. Called once a pass.
    bool appeared();

    struct Native;

private:
    explicit TrayWatch(std::unique_ptr<Native> native);
    std::unique_ptr<Native> native;
};
