#include "platform/Desktop.h"

#include "platform/SoftwareRendering.h"
#include "platform/x11/IgnoreXErrors.h"
#include "platform/x11/X11EventHooks.h"
#include "platform/x11/X11Window.h"

#include <SDL3/SDL_hints.h>
#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>
#include <SDL3/SDL_timer.h>

#include <X11/Xutil.h>
#include <X11/extensions/Xrandr.h>

#include <cstring>
#include <string>
#include <unordered_map>
#include <vector>

namespace {
// When the companion window is mapped anew under XWayland, counted from when
// it was first shown (see Desktop::Native::remap).
constexpr Uint64 REMAP_AFTER_MS[] = {100, 200};
} // namespace

struct Desktop::Native {
    Native() = default;
    ~Native()
    {
        if (companion != None) {
            X11EventHooks::remove(absoluteMoves, this);
        }
        if (display) {
            XCloseDisplay(display);
        }
    }
    Native(const Native&) = delete;
    Native& operator=(const Native&) = delete;

    bool isXWayland() const;
    std::string alphaVisual() const; // a 32-bit TrueColor visual's id, or ""
    // `xwayland`: the desktop's own finding (Desktop::xwayland).
    void remap(SDL_Window* window, bool xwayland);
    void keepOnTop(SDL_Window* window, bool onTop);
    // The managed window mapped or restacked last since the last pass, or
    // None.
    Window coveredSinceLastPass(Window xwindow);
    bool normalWindowAbove(Window xwindow);
    bool stackedBelow(Window window, Window other);
    // What a root child is, as its events said or the server answered once.
    struct Kind {
        bool viewable = false;
        bool overrideRedirect = false;
    };
    Kind kindOf(Window window);
    void note(const XEvent& event);
    // The root's children, bottom to top; empty when the server cannot say.
    std::vector<Window> stackingOrder();

    // SDL's own view of the companion's moves, answered from the event.
    static bool SDLCALL absoluteMoves(void* data, XEvent* event);

    Display* display = nullptr; // own connection: root events, raises, focus
    Display* sdlDisplay = nullptr;
    Window companion = None;  // the companion's X window, once shown
    bool parentIsRoot = true; // override-redirect: no manager reparents it
    bool raised = false;      // the last pass left the window raised with the switch on
    Uint64 shownAt = 0;       // SDL_GetTicks when the window was first shown
    // Each managed window's sibling below it, as its last ConfigureNotify
    // said: a move or resize keeps it, a restack changes it.
    std::unordered_map<Window, Window> siblingBelow;
    // The root's children seen so far: a check of the stack asks the server
    // for the order alone, not for every window above the dog again.
    std::unordered_map<Window, Kind> kinds;
    int remaps = 0; // how many of the remaps after showing were done
};

Desktop::Desktop() : native(std::make_unique<Native>()) { }

Desktop::~Desktop() = default;

void Desktop::prepare()
{
    // Native Wayland cannot place windows, keep them on top or report the
    // global pointer; XWayland can. A set environment variable still wins.
    SDL_SetHint(SDL_HINT_VIDEO_DRIVER, "x11,wayland");
    preferSoftwareRendering();
}

void Desktop::detect()
{
    const char* name = SDL_GetCurrentVideoDriver();
    driver = name ? name : "";
    SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "Video driver: %s", name ? name : "none");
    if (driver == "wayland") {
        SDL_Log("Native Wayland cannot place windows: the dog stays where the compositor puts it, is not kept on top "
                "and does not let clicks through. Unset SDL_VIDEO_DRIVER to run it through XWayland.");
    }
    x11 = driver == "x11";
    if (x11) {
        Display*& display = native->display;
        display = XOpenDisplay(nullptr);
        xwayland = display && native->isXWayland();
        if (xwayland) {
            SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION,
                         "X server is XWayland: the companion window is kept on top by Nalvu");
        }
        if (display) {
            // Windows mapped or raised, which may come above the companion.
            XSelectInput(display, DefaultRootWindow(display), SubstructureNotifyMask);
            XFlush(display);
        }
    }
}

bool Desktop::Native::isXWayland() const
{
    int opcode = 0;
    int event = 0;
    int error = 0;
    // XWayland 23.1 and later announce themselves; older ones name their
    // RandR outputs "XWAYLAND0", "XWAYLAND1", ...
    if (XQueryExtension(display, "XWAYLAND", &opcode, &event, &error)) {
        return true;
    }
    if (!XRRQueryExtension(display, &event, &error)) {
        return false;
    }
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, DefaultRootWindow(display));
    if (!resources) {
        return false;
    }
    bool found = false;
    for (int i = 0; i < resources->noutput && !found; ++i) {
        XRROutputInfo* output = XRRGetOutputInfo(display, resources, resources->outputs[i]);
        found = output && output->name && std::strncmp(output->name, "XWAYLAND", 8) == 0;
        XRRFreeOutputInfo(output);
    }
    XRRFreeScreenResources(resources);
    return found;
}

SDL_Window* Desktop::createCompanionWindow(const char* title, int w, int h, SDL_WindowFlags flags)
{
    // Hidden until the first frame is placed: SDL would otherwise end the
    // program when the first pass rebuilds the tray (after loading the saved
    // skin), as it quits when a tray goes while no window shows. Nothing here
    // ever wants that: the program ends through its menu, tray or a signal.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    if (x11) {
        SDL_SetHint(SDL_HINT_X11_FORCE_OVERRIDE_REDIRECT, "1");
    }
    // SDL gives only OpenGL windows a visual with alpha. A window that SDL
    // draws into through X itself (the software renderer without OpenGL)
    // would get the screen's: its transparent pixels would be black wherever
    // no bounding shape cuts them away, which under XWayland is everywhere.
    // A renderer that needs OpenGL makes the window anew with its own visual.
    const std::string visual = native->alphaVisual();
    if (!visual.empty()) {
        SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, visual.c_str());
    }
    SDL_Window* window = SDL_CreateWindow(title, w, h, flags | SDL_WINDOW_HIDDEN);
    if (!visual.empty()) {
        SDL_ResetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID);
    }
    if (x11) {
        SDL_ResetHint(SDL_HINT_X11_FORCE_OVERRIDE_REDIRECT);
    }
    return window;
}

std::string Desktop::Native::alphaVisual() const
{
    XVisualInfo info;
    if (display && XMatchVisualInfo(display, DefaultScreen(display), 32, TrueColor, &info)) {
        return std::to_string(info.visualid);
    }
    return "";
}

SDL_Renderer* Desktop::createCompanionRenderer(SDL_Window* window)
{
    // A renderer that needs another kind of window (OpenGL) makes the X
    // window anew, and SDL reads the hint again then.
    if (x11) {
        SDL_SetHint(SDL_HINT_X11_FORCE_OVERRIDE_REDIRECT, "1");
    }
    SDL_Renderer* renderer = SDL_CreateRenderer(window, nullptr);
    if (x11) {
        SDL_ResetHint(SDL_HINT_X11_FORCE_OVERRIDE_REDIRECT);
    }
    return renderer;
}

void Desktop::showCompanion(SDL_Window* window)
{
    Display*& display = native->display;
    // With no window manager SDL gives a window it shows the keyboard focus
    // itself; the companion hands it back to where it was.
    Window before = None;
    int revert = RevertToNone;
    if (display) {
        XGetInputFocus(display, &before, &revert);
    }
    if (native->companion == None && (native->companion = sdlX11Window(window)) != None) {
        native->sdlDisplay = sdlX11Display(window);
        X11EventHooks::add(Native::absoluteMoves, native.get());
    }
    SDL_ShowWindow(window);
    if (display) {
        Window now = None;
        int nowRevert = RevertToNone;
        XGetInputFocus(display, &now, &nowRevert);
        if (now != before && now == sdlX11Window(window)) {
            IgnoreXErrors guard(display);
            XSetInputFocus(display, before, revert, CurrentTime);
        }
    }
    native->shownAt = SDL_GetTicks();
}

bool SDLCALL Desktop::Native::absoluteMoves(void* data, XEvent* event)
{
    auto* self = static_cast<Native*>(data);
    if (event->xany.display != self->sdlDisplay || event->xany.window != self->companion) {
        return true;
    }
    if (event->type == ReparentNotify) {
        self->parentIsRoot = event->xreparent.parent == DefaultRootWindow(self->sdlDisplay);
    } else if (event->type == ConfigureNotify && self->parentIsRoot) {
        // SDL asks the server for the parent and translates a real event's
        // place to the root's: two round trips at every step the dog takes.
        // A child of the root has its place in the root's coordinates
        // already, which SDL takes as it is from a synthetic event.
        event->xconfigure.send_event = True;
    }
    return true;
}

void Desktop::flush(SDL_Window* window) const
{
    if (Display* sdlDisplay = sdlX11Display(window)) {
        XFlush(sdlDisplay);
    }
}

void Desktop::tend(SDL_Window* window, bool onTop)
{
    native->remap(window, xwayland);
    native->keepOnTop(window, onTop);
}

void Desktop::Native::remap(SDL_Window* window, bool xwayland)
{
    // weston 10 puts an override-redirect surface on screen without
    // repainting for it, and XWayland sends no second picture until that
    // repaint happens: the dog stays invisible until something else on the
    // desktop changes (the pointer moves, the panel clock ticks). The repaint
    // comes when a surface it has once laid out goes away; XWayland destroys
    // the surface of an unmapped window a second after the unmap. Mapping
    // the window anew twice makes the first old surface's end lay out the
    // second, and the second's end repaint, showing the third: the dog
    // appears about a second after it was first shown. Other compositors
    // show it at once, and the two quick remaps show nothing there.
    if (!xwayland || shownAt == 0 || remaps >= static_cast<int>(SDL_arraysize(REMAP_AFTER_MS))) {
        return;
    }
    if (SDL_GetTicks() - shownAt < REMAP_AFTER_MS[remaps]) {
        return;
    }
    ++remaps;
    SDL_HideWindow(window);
    SDL_ShowWindow(window);
}

void Desktop::Native::keepOnTop(SDL_Window* window, bool onTop)
{
    // Known since it was shown: SDL's window properties are looked up by name.
    const Window xwindow = companion != None ? companion : sdlX11Window(window);
    if (!display || xwindow == None) {
        // Not X11: SDL asks the window system, only on a change.
        SDL_SetWindowAlwaysOnTop(window, onTop);
        return;
    }
    const Window covering = coveredSinceLastPass(xwindow);
    if (!onTop) {
        raised = false;
        // A window manager stacks only the windows it manages: one it maps
        // or raises would stay under the unmanaged companion. As with any
        // window not kept on top, it goes above the dog.
        if (covering != None) {
            IgnoreXErrors guard(display);
            if (stackedBelow(covering, xwindow)) {
                XWindowChanges changes;
                changes.sibling = covering;
                changes.stack_mode = Below;
                XConfigureWindow(display, xwindow, CWSibling | CWStackMode, &changes);
            }
        }
        return;
    }
    // Only when switched on, or when a window may have come above it: no
    // request at all in a pass where nothing happened on the desktop.
    if (!raised || covering != None) {
        IgnoreXErrors guard(display);
        if (normalWindowAbove(xwindow)) {
            XRaiseWindow(display, xwindow);
        }
    }
    raised = true;
}

Window Desktop::Native::coveredSinceLastPass(Window xwindow)
{
    // Menus and tooltips (override-redirect) may cover the dog for a moment;
    // only managed windows mapped or restacked count.
    Window covering = None;
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        note(event);
        if (event.type == MapNotify && !event.xmap.override_redirect && event.xmap.window != xwindow) {
            covering = event.xmap.window;
        } else if (event.type == ConfigureNotify && !event.xconfigure.override_redirect &&
                   event.xconfigure.window != xwindow) {
            // A window moved or resized where it is in the stack cannot
            // have come above the dog: no need to ask the server (a window
            // being dragged or animated sends one at every step).
            const auto known = siblingBelow.find(event.xconfigure.window);
            if (known == siblingBelow.end() || known->second != event.xconfigure.above) {
                covering = event.xconfigure.window;
            }
            siblingBelow[event.xconfigure.window] = event.xconfigure.above;
        } else if (event.type == DestroyNotify) {
            siblingBelow.erase(event.xdestroywindow.window);
        }
    }
    return covering;
}

std::vector<Window> Desktop::Native::stackingOrder()
{
    Window root = None;
    Window parent = None;
    Window* children = nullptr;
    unsigned int count = 0;
    std::vector<Window> order;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) && children) {
        order.assign(children, children + count);
    }
    if (children) {
        XFree(children);
    }
    return order;
}

void Desktop::Native::note(const XEvent& event)
{
    // The root's substructure events: every child made, mapped, unmapped,
    // reconfigured, reparented away or destroyed.
    switch (event.type) {
    case CreateNotify: kinds[event.xcreatewindow.window] = {false, event.xcreatewindow.override_redirect != 0}; break;
    case MapNotify: kinds[event.xmap.window] = {true, event.xmap.override_redirect != 0}; break;
    case UnmapNotify:
        if (auto known = kinds.find(event.xunmap.window); known != kinds.end()) {
            known->second.viewable = false;
        }
        break;
    case ConfigureNotify:
        if (auto known = kinds.find(event.xconfigure.window); known != kinds.end()) {
            known->second.overrideRedirect = event.xconfigure.override_redirect != 0;
        }
        break;
    case ReparentNotify:
        // Into a manager's frame, or back: asked again when it matters.
        kinds.erase(event.xreparent.window);
        break;
    case DestroyNotify: kinds.erase(event.xdestroywindow.window); break;
    default: break;
    }
}

Desktop::Native::Kind Desktop::Native::kindOf(Window window)
{
    if (auto known = kinds.find(window); known != kinds.end()) {
        return known->second;
    }
    // A window from before the program started: asked once.
    XWindowAttributes attributes;
    if (!XGetWindowAttributes(display, window, &attributes)) {
        return Kind{};
    }
    const Kind kind{attributes.map_state == IsViewable, attributes.override_redirect != 0};
    kinds[window] = kind;
    return kind;
}

bool Desktop::Native::stackedBelow(Window window, Window other)
{
    // Children come bottom to top.
    for (Window child : stackingOrder()) {
        if (child == other) {
            return false;
        }
        if (child == window) {
            return kindOf(window).viewable;
        }
    }
    return false;
}

bool Desktop::Native::normalWindowAbove(Window xwindow)
{
    // Children come bottom to top: look at those above the companion.
    bool seen = false;
    for (Window child : stackingOrder()) {
        if (child == xwindow) {
            seen = true;
            continue;
        }
        if (seen) {
            const Kind kind = kindOf(child);
            if (kind.viewable && !kind.overrideRedirect) {
                return true;
            }
        }
    }
    return false;
}
