#include "platform/PressCatcher.h"

#include "platform/x11/IgnoreXErrors.h"
#include "platform/x11/ShapeRuns.h"
#include "platform/x11/X11EventHooks.h"
#include "platform/x11/X11Window.h"
#include "sdl/SdlPtr.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_timer.h>

#include <X11/extensions/shape.h>

#include <deque>
#include <vector>

namespace {

// X buttons 4 to 7 are the wheel's notches; 8 and 9 are SDL's X1 and X2.
bool isWheel(unsigned int button)
{
    return button >= 4 && button <= 7;
}

Uint8 sdlButton(unsigned int button)
{
    return static_cast<Uint8>(button > 7 ? button - 4 : button);
}

} // namespace

struct PressCatcher::Native {
    SDL_Window* window = nullptr;
    Display* display = nullptr; // SDL's: the catcher's events come with the dog's
    Window dog = None;
    Window catcher = None; // input-only; made at the first press on the dog
    bool ownWindow = false;
    bool mapped = false;
    int held = 0; // buttons pressed on the catcher and not yet released
    Uint64 until = 0;
    std::deque<SDL_Event> events;

    static bool SDLCALL look(void* data, XEvent* event);
    void cover(const SeenOutline& seen);
    void queue(Uint32 type, const XButtonEvent& button);
};

PressCatcher::PressCatcher(SDL_Window* dog, bool boundingShape) : native(std::make_unique<Native>())
{
    native->window = dog;
    native->display = sdlX11Display(dog);
    native->dog = sdlX11Window(dog);
    // Without a bounding shape (XWayland) the dog's own input shape widens.
    native->ownWindow = native->display && native->dog != None && boundingShape;
    if (native->ownWindow) {
        X11EventHooks::add(Native::look, native.get());
    }
}

PressCatcher::~PressCatcher()
{
    if (!native->ownWindow) {
        return;
    }
    X11EventHooks::remove(Native::look, native.get());
    if (native->catcher != None) {
        XDestroyWindow(native->display, native->catcher);
        XFlush(native->display);
    }
}

void PressCatcher::arm(const SeenOutline& seen, Uint64 until)
{
    native->until = until;
    if (native->ownWindow) {
        native->cover(seen);
    }
}

void PressCatcher::tend(Uint64 now)
{
    if (!native->mapped || now < native->until) {
        return;
    }
    if (native->held > 0) {
        // Unmapped while a button it took is down, the window would end the
        // press's implicit grab and lose its release. A release that never
        // comes (another program grabbed the pointer meanwhile) must not
        // keep the window, and the presses on it, for good.
        Window root = None;
        Window child = None;
        int x = 0;
        int y = 0;
        unsigned int buttons = 0;
        XQueryPointer(native->display, native->catcher, &root, &child, &x, &y, &x, &y, &buttons);
        if (buttons & (Button1Mask | Button2Mask | Button3Mask | Button4Mask | Button5Mask)) {
            return;
        }
        native->held = 0;
    }
    XUnmapWindow(native->display, native->catcher);
    XFlush(native->display);
    native->mapped = false;
}

bool PressCatcher::next(SDL_Event& event)
{
    if (native->events.empty()) {
        return false;
    }
    event = native->events.front();
    native->events.pop_front();
    return true;
}

bool PressCatcher::widensDog() const
{
    return !native->ownWindow;
}

void PressCatcher::Native::cover(const SeenOutline& seen)
{
    const SDL_Rect area = seen.bounds();
    if (SDL_RectEmpty(&area)) {
        return;
    }
    const SdlSurfacePtr blank(SDL_CreateSurface(area.w, area.h, SDL_PIXELFORMAT_RGBA32));
    if (!blank) {
        return;
    }
    SDL_ClearSurface(blank.get(), 0, 0, 0, 0);
    const SdlSurfacePtr outline = seen.widen(blank.get(), area.x, area.y);
    std::vector<XRectangle> runs;
    if (!outline || !opaqueRuns(outline.get(), runs)) {
        return;
    }
    // A request about a window that is gone must not end the program.
    IgnoreXErrors guard(display);
    if (catcher == None) {
        // Input-only: never drawn, so nothing of it is ever seen, with or
        // without a compositor; override-redirect: no window manager frames,
        // places or focuses it.
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        attributes.event_mask = ButtonPressMask | ButtonReleaseMask;
        catcher = XCreateWindow(display, DefaultRootWindow(display), area.x, area.y, static_cast<unsigned>(area.w),
                                static_cast<unsigned>(area.h), 0, 0, InputOnly, CopyFromParent,
                                CWOverrideRedirect | CWEventMask, &attributes);
    } else {
        XMoveResizeWindow(display, catcher, area.x, area.y, static_cast<unsigned>(area.w),
                          static_cast<unsigned>(area.h));
    }
    XShapeCombineRectangles(display, catcher, ShapeInput, 0, 0, runs.data(), static_cast<int>(runs.size()), ShapeSet,
                            YXBanded);
    // Just under the dog's window: a press on the dog as it is now goes to
    // the dog's window as any press does.
    Window order[] = {dog, catcher};
    XRestackWindows(display, order, 2);
    XMapWindow(display, catcher);
    mapped = true;
}

bool SDLCALL PressCatcher::Native::look(void* data, XEvent* event)
{
    auto* self = static_cast<Native*>(data);
    if (self->catcher == None || event->xany.display != self->display || event->xany.window != self->catcher) {
        return true;
    }
    const XButtonEvent& button = event->xbutton;
    if (event->type == ButtonPress && !isWheel(button.button)) {
        ++self->held;
        self->queue(SDL_EVENT_MOUSE_BUTTON_DOWN, button);
        SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "A press at (%d, %d) where the dog was shown", button.x_root,
                     button.y_root);
    } else if (event->type == ButtonRelease && !isWheel(button.button) && self->held > 0) {
        // The press's implicit grab brings its release here, wherever the
        // pointer is by then.
        --self->held;
        self->queue(SDL_EVENT_MOUSE_BUTTON_UP, button);
    }
    // SDL knows nothing of this window.
    return false;
}

void PressCatcher::Native::queue(Uint32 type, const XButtonEvent& button)
{
    int windowX = 0;
    int windowY = 0;
    SDL_GetWindowPosition(window, &windowX, &windowY);
    SDL_Event event;
    SDL_zero(event);
    event.type = type;
    event.button.timestamp = SDL_GetTicksNS();
    event.button.windowID = SDL_GetWindowID(window);
    event.button.button = sdlButton(button.button);
    event.button.down = type == SDL_EVENT_MOUSE_BUTTON_DOWN;
    event.button.clicks = 1;
    event.button.x = static_cast<float>(button.x_root - windowX);
    event.button.y = static_cast<float>(button.y_root - windowY);
    events.push_back(event);
}
