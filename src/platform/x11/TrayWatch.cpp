#include "platform/TrayWatch.h"

#include <SDL3/SDL_video.h>

#include <X11/Xlib.h>
#include <dbus/dbus.h>
#include <poll.h>

#include <cstdio>
#include <cstring>
#include <utility>

namespace {
const char* const WATCHER = "org.kde.StatusNotifierWatcher";
// A watcher that starts, and a host that says it shows the items; a panel
// may own the watcher's name before its host is registered.
const char* const WATCHER_STARTED = "type='signal',sender='org.freedesktop.DBus',interface='org.freedesktop.DBus',"
                                    "member='NameOwnerChanged',arg0='org.kde.StatusNotifierWatcher'";
const char* const HOST_REGISTERED = "type='signal',interface='org.kde.StatusNotifierWatcher',"
                                    "member='StatusNotifierHostRegistered'";

bool announcesPanel(DBusMessage* message)
{
    if (dbus_message_is_signal(message, WATCHER, "StatusNotifierHostRegistered")) {
        return true;
    }
    const char* name = nullptr;
    const char* oldOwner = nullptr;
    const char* newOwner = nullptr;
    return dbus_message_is_signal(message, "org.freedesktop.DBus", "NameOwnerChanged") &&
           dbus_message_get_args(message, nullptr, DBUS_TYPE_STRING, &name, DBUS_TYPE_STRING, &oldOwner,
                                 DBUS_TYPE_STRING, &newOwner, DBUS_TYPE_INVALID) &&
           std::strcmp(name, WATCHER) == 0 && newOwner[0] != '\0';
}
} // namespace

struct TrayWatch::Native {
    DBusConnection* bus = nullptr;
    Display* display = nullptr;
    Atom manager = None;
    Atom selection = None;
    bool first = true;

    Native() = default;
    Native(const Native&) = delete;
    Native& operator=(const Native&) = delete;
    ~Native()
    {
        dropBus();
        if (display) {
            XCloseDisplay(display);
        }
    }

    void dropBus()
    {
        if (bus) {
            dbus_connection_close(bus);
            dbus_connection_unref(bus);
            bus = nullptr;
        }
    }

    // Whether either connection has something to read: one poll for both,
    // so a pass where nothing arrived costs a single system call.
    bool pending()
    {
        // What the libraries read already while they waited for an answer.
        if ((display && QLength(display) > 0) ||
            (bus && dbus_connection_get_dispatch_status(bus) == DBUS_DISPATCH_DATA_REMAINS)) {
            return true;
        }
        pollfd fds[2];
        nfds_t count = 0;
        int fd = -1;
        if (bus && dbus_connection_get_unix_fd(bus, &fd)) {
            fds[count++] = {fd, POLLIN, 0};
        }
        if (display) {
            fds[count++] = {ConnectionNumber(display), POLLIN, 0};
        }
        return count > 0 && poll(fds, count, 0) > 0;
    }

    bool busAnnounced()
    {
        if (!bus) {
            return false;
        }
        if (!dbus_connection_read_write(bus, 0)) {
            // The session bus went: nothing will start on it any more.
            dropBus();
            return false;
        }
        bool seen = false;
        while (DBusMessage* message = dbus_connection_pop_message(bus)) {
            seen = announcesPanel(message) || seen;
            dbus_message_unref(message);
        }
        return seen;
    }

    bool trayAnnounced()
    {
        bool seen = false;
        while (display && XPending(display) > 0) {
            XEvent event;
            XNextEvent(display, &event);
            seen = (event.type == ClientMessage && event.xclient.message_type == manager &&
                    static_cast<Atom>(event.xclient.data.l[1]) == selection) ||
                   seen;
        }
        return seen;
    }
};

std::unique_ptr<TrayWatch> TrayWatch::create()
{
    auto native = std::make_unique<Native>();
    DBusError error;
    dbus_error_init(&error);
    native->bus = dbus_bus_get_private(DBUS_BUS_SESSION, &error);
    dbus_error_free(&error);
    if (native->bus) {
        dbus_connection_set_exit_on_disconnect(native->bus, FALSE);
        // Not waited for: the bus applies the rules before it routes anything
        // later, and nothing here needs their answer.
        dbus_bus_add_match(native->bus, WATCHER_STARTED, nullptr);
        dbus_bus_add_match(native->bus, HOST_REGISTERED, nullptr);
        dbus_connection_flush(native->bus);
    }
    // Icons that embed as X windows need SDL to draw through X as well.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver && std::strcmp(driver, "x11") == 0) {
        native->display = XOpenDisplay(nullptr);
    }
    if (Display* display = native->display) {
        char selection[32];
        std::snprintf(selection, sizeof selection, "_NET_SYSTEM_TRAY_S%d", DefaultScreen(display));
        native->selection = XInternAtom(display, selection, False);
        native->manager = XInternAtom(display, "MANAGER", False);
        // A tray that starts announces itself to the root's structure listeners.
        XSelectInput(display, DefaultRootWindow(display), StructureNotifyMask);
        XFlush(display);
    }
    return std::unique_ptr<TrayWatch>(new TrayWatch(std::move(native)));
}

TrayWatch::TrayWatch(std::unique_ptr<Native> native) : native(std::move(native)) { }

TrayWatch::~TrayWatch() = default;

bool TrayWatch::appeared()
{
    Native& n = *native;
    const bool first = n.first;
    n.first = false;
    if (!n.pending()) {
        return first;
    }
    // Both read in full, so a poll in the next pass finds nothing old.
    const bool onBus = n.busAnnounced();
    const bool onScreen = n.trayAnnounced();
    return first || onBus || onScreen;
}
