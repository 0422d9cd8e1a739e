/*
 * Keeps a list of the desktop's visible, ordinary windows and their screen rectangles, bottom to
 * top, through its own X connection. X events don't carry the new data into the list: they only
 * set stale flags, and a refresh then asks the server again about what is flagged. That refresh
 * runs in a fixed order: drain events, read the stacking list, the current desktop, each client's
 * properties and then its geometry, since every step uses what the one before it stored. The
 * cached clients live between refreshes, so a pass without relevant events ends before any
 * property or geometry is queried.
 */
#include "platform/UserWindows.h"

#include "platform/x11/IgnoreXErrors.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <unordered_map>

namespace {

// EWMH's names for "on every workspace" and the window types the dog may
// stand on (a window without a type is a normal one).
constexpr unsigned long ALL_DESKTOPS = 0xFFFFFFFFul;

// These values index both ATOM_NAMES and Native::atoms, so a new entry needs its name at the same
// position in the list below. The assertion after it catches a missing name but not two swapped
// ones.
enum AtomName {
    CLIENT_LIST_STACKING,
    CURRENT_DESKTOP,
    WM_DESKTOP,
    WM_STATE,
    STATE_HIDDEN,
    STATE_FULLSCREEN,
    STATE_SHADED,
    WM_WINDOW_TYPE,
    TYPE_NORMAL,
    TYPE_DIALOG,
    FRAME_EXTENTS,
    GTK_FRAME_EXTENTS,
    WM_PID,
    ATOM_COUNT
};
// In the order of AtomName.
const char* const ATOM_NAMES[] = {"_NET_CLIENT_LIST_STACKING",
                                  "_NET_CURRENT_DESKTOP",
                                  "_NET_WM_DESKTOP",
                                  "_NET_WM_STATE",
                                  "_NET_WM_STATE_HIDDEN",
                                  "_NET_WM_STATE_FULLSCREEN",
                                  "_NET_WM_STATE_SHADED",
                                  "_NET_WM_WINDOW_TYPE",
                                  "_NET_WM_WINDOW_TYPE_NORMAL",
                                  "_NET_WM_WINDOW_TYPE_DIALOG",
                                  "_NET_FRAME_EXTENTS",
                                  "_GTK_FRAME_EXTENTS",
                                  "_NET_WM_PID"};
static_assert(sizeof ATOM_NAMES / sizeof ATOM_NAMES[0] == ATOM_COUNT, "a name for every atom");

// One client window as the window manager describes it.
struct Client {
    ::Window frame = None; // its ancestor that is a child of the root (itself without a frame)
    // Viewable in X's sense: the window and all its ancestors are mapped, so a client inside an
    // unmapped frame counts as not mapped.
    bool mapped = false;
    bool standable = false; // a normal window, not hidden, full-screen or shaded, not ours
    unsigned long desktop = ALL_DESKTOPS;
    // Left, right, top, bottom: the frame the manager draws around the
    // window, less the invisible margin (for its shadow) that a window
    // drawing its own frame keeps inside its area.
    long extents[4] = {0, 0, 0, 0};
    SDL_Rect rect{}; // with its frame
    // Both flags start set, so a new client is read in full in the pass that adds it. Stale
    // properties imply stale geometry, because the rectangle is computed from the extents.
    bool propertiesStale = true;
    bool geometryStale = true;
};

} // namespace

struct UserWindows::Native {
    Display* display = nullptr;
    ::Window root = None;
    ::Window own = None;
    unsigned long pid = 0;
    Atom atoms[ATOM_COUNT] = {};
    std::vector<::Window> stacking; // bottom to top
    std::unordered_map<::Window, Client> clients;
    // Holds an entry only where the frame differs from the client. It lets an event on a frame
    // find the client it belongs to.
    std::unordered_map<::Window, ::Window> frameOf; // frame -> client
    unsigned long currentDesktop = 0;
    // Set from the start, so the first refresh reads everything without waiting for an event.
    bool stackingStale = true;
    bool desktopStale = true;

    // A property of `window` as 32-bit items (longs in Xlib); empty when
    // it is missing or of another format.
    std::vector<unsigned long> longs(::Window window, Atom property, Atom type) const
    {
        Atom actualType = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        std::vector<unsigned long> values;
        // The length counts 32-bit units, so at most 1024 items come back. If the property has
        // another type than the one asked for, Xlib reports success with zero items, and the
        // result is empty as for a missing one.
        if (XGetWindowProperty(display, window, property, 0, 1024, False, type, &actualType, &format, &count, &after,
                               &data) == Success &&
            data && format == 32) {
            const auto* items = reinterpret_cast<const unsigned long*>(data);
            values.assign(items, items + count);
        }
        // Freed outside the branch above, since Xlib may also hand over a buffer when the format
        // is not 32.
        if (data) {
            XFree(data);
        }
        return values;
    }

    void take(const XEvent& event);
    void readStacking();
    void readProperties(::Window window, Client& client);
    void readGeometry(::Window window, Client& client) const;
};

// Turns one event into stale flags and asks the server nothing, so a burst of events on one window
// costs a single reading later.
void UserWindows::Native::take(const XEvent& event)
{
    // Looks the window up as a client first, then as a frame. A window that is neither is ignored.
    // The flags are only ever raised here; a plain move must not clear a property mark left by an
    // earlier event.
    auto stale = [this](::Window window, bool properties) {
        auto client = clients.find(window);
        if (client == clients.end()) {
            const auto frame = frameOf.find(window);
            client = frame == frameOf.end() ? clients.end() : clients.find(frame->second);
        }
        if (client != clients.end()) {
            client->second.geometryStale = true;
            client->second.propertiesStale = client->second.propertiesStale || properties;
        }
    };
    switch (event.type) {
    case PropertyNotify:
        if (event.xproperty.window == root) {
            stackingStale = stackingStale || event.xproperty.atom == atoms[CLIENT_LIST_STACKING];
            desktopStale = desktopStale || event.xproperty.atom == atoms[CURRENT_DESKTOP];
        } else if (event.xproperty.atom == atoms[WM_STATE] || event.xproperty.atom == atoms[WM_DESKTOP] ||
                   event.xproperty.atom == atoms[FRAME_EXTENTS] || event.xproperty.atom == atoms[GTK_FRAME_EXTENTS] ||
                   event.xproperty.atom == atoms[WM_WINDOW_TYPE]) {
            stale(event.xproperty.window, true);
        }
        break;
    // A move or resize leaves the properties alone, so only the geometry is read again.
    case ConfigureNotify: stale(event.xconfigure.window, false); break;
    case MapNotify: stale(event.xmap.window, true); break;
    case UnmapNotify: stale(event.xunmap.window, true); break;
    // A new parent can mean a new frame, and the frame is looked up in readProperties, so the
    // properties have to go stale too.
    case ReparentNotify: stale(event.xreparent.window, true); break;
    case DestroyNotify: stackingStale = true; break;
    default: break;
    }
}

// Brings the clients in line with the manager's list. Windows that stay keep their cached data;
// only new ones are read afterwards.
void UserWindows::Native::readStacking()
{
    const std::vector<unsigned long> list = longs(root, atoms[CLIENT_LIST_STACKING], XA_WINDOW);
    std::vector<::Window> now(list.begin(), list.end());
    for (auto it = clients.begin(); it != clients.end();) {
        if (std::find(now.begin(), now.end(), it->first) == now.end()) {
            // The frame's entry goes first, while the client that names it still exists.
            frameOf.erase(it->second.frame);
            it = clients.erase(it);
        } else {
            ++it;
        }
    }
    for (::Window window : now) {
        if (clients.count(window) == 0) {
            // Its moves, its state and its frame's moves come as events.
            XSelectInput(display, window, StructureNotifyMask | PropertyChangeMask);
            clients[window] = Client{};
        }
    }
    stacking.swap(now);
}

// Reads all but the rectangle. Events for the window were selected before this runs, so a change
// made after the reading still arrives as an event and marks it stale again.
void UserWindows::Native::readProperties(::Window window, Client& client)
{
    client.propertiesStale = false;
    client.geometryStale = true;

    // The frame: the ancestor that is the root's child.
    ::Window frame = window;
    // Climbs one parent per round. With a client 0x30 inside a frame 0x20 on the root, the first
    // round moves to 0x20 and the second stops there because its parent is the root. If a query
    // fails, the last window reached is kept.
    for (int depth = 0; depth < 16; ++depth) {
        ::Window rootReturn = None;
        ::Window parent = None;
        ::Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, frame, &rootReturn, &parent, &children, &count)) {
            break;
        }
        if (children) {
            XFree(children);
        }
        if (parent == root || parent == None) {
            break;
        }
        frame = parent;
    }
    // The old entry is dropped before the new one is stored, so events on a former frame no longer
    // lead to this client.
    if (frame != client.frame) {
        frameOf.erase(client.frame);
        client.frame = frame;
        if (frame != window) {
            frameOf[frame] = window;
            XSelectInput(display, frame, StructureNotifyMask);
        }
    }

    XWindowAttributes attributes{};
    client.mapped = XGetWindowAttributes(display, window, &attributes) && attributes.map_state == IsViewable;

    bool normal = true;
    const std::vector<unsigned long> types = longs(window, atoms[WM_WINDOW_TYPE], XA_ATOM);
    if (!types.empty()) {
        // Only the first type listed decides, even if others follow.
        normal = types[0] == atoms[TYPE_NORMAL] || types[0] == atoms[TYPE_DIALOG];
    }
    for (unsigned long state : longs(window, atoms[WM_STATE], XA_ATOM)) {
        if (state == atoms[STATE_HIDDEN] || state == atoms[STATE_FULLSCREEN] || state == atoms[STATE_SHADED]) {
            normal = false;
        }
    }
    const std::vector<unsigned long> owner = longs(window, atoms[WM_PID], XA_CARDINAL);
    // Matching the process as well as the window leaves out the program's other windows that carry
    // its process ID.
    const bool ours = window == own || (!owner.empty() && owner[0] == pid);
    client.standable = normal && !ours;

    const std::vector<unsigned long> desktop = longs(window, atoms[WM_DESKTOP], XA_CARDINAL);
    // Without the property the window counts as being on every desktop.
    client.desktop = desktop.empty() ? ALL_DESKTOPS : desktop[0];

    const std::vector<unsigned long> decoration = longs(window, atoms[FRAME_EXTENTS], XA_CARDINAL);
    const std::vector<unsigned long> shadow = longs(window, atoms[GTK_FRAME_EXTENTS], XA_CARDINAL);
    for (size_t i = 0; i < 4; ++i) {
        client.extents[i] = (decoration.size() == 4 ? static_cast<long>(decoration[i]) : 0) -
                            (shadow.size() == 4 ? static_cast<long>(shadow[i]) : 0);
    }
}

// Needs the extents that readProperties stored. For example, a client of 800x600 at root position
// (101, 130) with extents 1, 1, 30, 1 gives a rectangle at (100, 100) of 802x631. Negative
// extents, from a shadow margin, shrink it instead.
void UserWindows::Native::readGeometry(::Window window, Client& client) const
{
    ::Window rootReturn = None;
    ::Window child = None;
    int x = 0;
    int y = 0;
    unsigned int w = 0;
    unsigned int h = 0;
    unsigned int border = 0;
    unsigned int depth = 0;
    int rootX = 0;
    int rootY = 0;
    client.geometryStale = false;
    if (!XGetGeometry(display, window, &rootReturn, &x, &y, &w, &h, &border, &depth) ||
        !XTranslateCoordinates(display, window, root, 0, 0, &rootX, &rootY, &child)) {
        // An empty rectangle keeps the window out of the list, as refresh requires a positive
        // width and height.
        client.rect = {};
        return;
    }
    // The window with the frame the manager says it drew around it.
    client.rect = {static_cast<int>(rootX - client.extents[0]), static_cast<int>(rootY - client.extents[2]),
                   static_cast<int>(w + client.extents[0] + client.extents[1]),
                   static_cast<int>(h + client.extents[2] + client.extents[3])};
}

UserWindows::UserWindows(SDL_Window* own) : native(std::make_unique<Native>())
{
    const char* driver = SDL_GetCurrentVideoDriver();
    // A connection of its own: the events it asks for are its own, and
    // SDL's choice of events on the root stays as SDL made it. Under a
    // Wayland session this is XWayland, where only X11 windows are seen.
    native->display = XOpenDisplay(nullptr);
    if (!native->display) {
        return;
    }
    native->root = DefaultRootWindow(native->display);
    native->pid = static_cast<unsigned long>(getpid());
    // The property holds an X window ID only under SDL's x11 driver. Otherwise own stays None,
    // which matches no client.
    if (own && driver && std::string(driver) == "x11") {
        native->own = static_cast<::Window>(
            SDL_GetNumberProperty(SDL_GetWindowProperties(own), SDL_PROP_WINDOW_X11_WINDOW_NUMBER, None));
    }
    // False creates atoms that nobody has used yet, so they are valid even if a window manager
    // starts later.
    XInternAtoms(native->display, const_cast<char**>(ATOM_NAMES), ATOM_COUNT, False, native->atoms);
    XSelectInput(native->display, native->root, PropertyChangeMask);
}

UserWindows::~UserWindows()
{
    if (native->display) {
        XCloseDisplay(native->display);
    }
}

// Returns true only if the resulting list differs from the last one. Without a display, or with
// nothing stale, the list is left as it is.
bool UserWindows::refresh()
{
    Native& n = *native;
    if (!n.display) {
        return false;
    }
    while (XPending(n.display) > 0) {
        XEvent event;
        XNextEvent(n.display, &event);
        n.take(event);
    }
    bool asked = n.stackingStale || n.desktopStale;
    for (const auto& entry : n.clients) {
        asked = asked || entry.second.propertiesStale || entry.second.geometryStale;
    }
    if (!asked) {
        return false;
    }

    {
        // A window may close between the event and the question.
        IgnoreXErrors ignore(n.display);
        if (n.stackingStale) {
            // Cleared before the reading; a change that comes in meanwhile is taken from the queue
            // in the next refresh and sets it again.
            n.stackingStale = false;
            n.readStacking();
        }
        if (n.desktopStale) {
            n.desktopStale = false;
            const std::vector<unsigned long> current = n.longs(n.root, n.atoms[CURRENT_DESKTOP], XA_CARDINAL);
            n.currentDesktop = current.empty() ? 0 : current[0];
        }
        // Must follow readStacking, which adds the new clients. The properties come before the
        // geometry within one client, as reading them marks the geometry stale.
        for (auto& entry : n.clients) {
            if (entry.second.propertiesStale) {
                n.readProperties(entry.first, entry.second);
            }
            if (entry.second.geometryStale) {
                n.readGeometry(entry.first, entry.second);
            }
        }
    }

    std::vector<Window> now;
    for (::Window window : n.stacking) {
        const auto found = n.clients.find(window);
        if (found == n.clients.end()) {
            continue;
        }
        const Client& client = found->second;
        const bool onThisDesktop = client.desktop == ALL_DESKTOPS || client.desktop == n.currentDesktop;
        if (client.mapped && client.standable && onThisDesktop && client.rect.w > 0 && client.rect.h > 0) {
            now.push_back({static_cast<uint64_t>(window), client.rect});
        }
    }
    // The sizes are compared first because std::equal walks the old list for as many items as the
    // new one has. Order counts too: raising a window above another is a change even if no
    // rectangle moved.
    const bool changed = now.size() != windows.size() ||
                         !std::equal(now.begin(), now.end(), windows.begin(), [](const Window& a, const Window& b) {
                             return a.id == b.id && SDL_RectsEqual(&a.frame, &b.frame);
                         });
    windows.swap(now);
    return changed;
}
