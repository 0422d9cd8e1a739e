#include "platform/PressCatcher.h"

#include "platform/x11/X11EventHooks.h"
#include "platform/x11/X11Window.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_timer.h>

#include <deque>

namespace {

// The error of the last request made between trapErrors() and its end.
int trappedError = Success;

int noteError(Display*, XErrorEvent* error)
{
    trappedError = error->error_code;
    return 0;
}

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
    Display* display = nullptr;
    Window dog = None;
    Window root = None;
    SeenOutline seen;
    Uint64 until = 0;
    bool grabbed = false; // the passive grab is in place
    bool refused = false; // another program holds one: not tried again
    bool holding = false; // a press was taken; its release is still to come
    std::deque<SDL_Event> events;

    static bool SDLCALL look(void* data, XEvent* event);
    void pressed(const XButtonEvent& press);
    void queue(Uint32 type, const XButtonEvent& button);
    void grab();
    void ungrab();
};

PressCatcher::PressCatcher(SDL_Window* dog) : native(std::make_unique<Native>())
{
    native->window = dog;
    native->display = sdlX11Display(dog);
    if (!native->display) {
        return;
    }
    native->dog = sdlX11Window(dog);
    native->root = DefaultRootWindow(native->display);
    X11EventHooks::add(Native::look, native.get());
}

PressCatcher::~PressCatcher()
{
    if (!native->display) {
        return;
    }
    native->ungrab();
    X11EventHooks::remove(Native::look, native.get());
}

void PressCatcher::arm(const SeenOutline& seen, Uint64 until)
{
    if (!native->display) {
        return;
    }
    native->seen = seen;
    native->until = until;
    if (!native->grabbed && !native->refused) {
        native->grab();
    }
}

void PressCatcher::tend(Uint64 now)
{
    if (native->grabbed && now >= native->until) {
        native->ungrab();
    }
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

bool PressCatcher::armed() const
{
    return native->grabbed;
}

void PressCatcher::Native::grab()
{
    // Every press anywhere is frozen and reported here first (the grab is on
    // the root, which holds every window); presses on this program's own
    // windows are reported on them (owner events).
    XSync(display, False);
    XErrorHandler previous = XSetErrorHandler(noteError);
    trappedError = Success;
    XGrabButton(display, AnyButton, AnyModifier, root, True, ButtonPressMask | ButtonReleaseMask, GrabModeSync,
                GrabModeAsync, None, None);
    XSync(display, False);
    XSetErrorHandler(previous);
    if (trappedError == Success) {
        grabbed = true;
        return;
    }
    // BadAccess: the window manager (or another program) grabs the root's
    // buttons itself. Only one may; the double-click then counts presses on
    // the dog's window alone, as it always did.
    refused = true;
    SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION,
                 "Another program takes the desktop's presses first (error %d): a double-click counts only "
                 "presses on the dog's window",
                 trappedError);
}

void PressCatcher::Native::ungrab()
{
    if (!grabbed) {
        return;
    }
    XUngrabButton(display, AnyButton, AnyModifier, root);
    XFlush(display);
    grabbed = false;
}

bool SDLCALL PressCatcher::Native::look(void* data, XEvent* event)
{
    auto* self = static_cast<Native*>(data);
    if (event->xany.display != self->display) {
        return true;
    }
    // Nothing else here asks for the root's presses: one there comes from
    // the grab, which froze the pointer until it is decided.
    if (event->type == ButtonPress && event->xbutton.window == self->root) {
        self->pressed(event->xbutton);
        return false;
    }
    if (event->type == ButtonRelease && self->holding) {
        // The taken press ends with the grab it started, on whichever window.
        self->holding = false;
        self->queue(SDL_EVENT_MOUSE_BUTTON_UP, event->xbutton);
        return false;
    }
    return true;
}

void PressCatcher::Native::pressed(const XButtonEvent& press)
{
    // On the dog's window as it is now (its input shape), the press goes
    // there as usual; the grab only looks where the window no longer is.
    const bool take = !isWheel(press.button) && press.subwindow != dog && SDL_GetTicks() < until &&
                      seen.holds(press.x_root, press.y_root);
    if (take) {
        // Keeps the grab until the buttons are released: the release comes
        // here too, wherever the pointer is then.
        XAllowEvents(display, AsyncPointer, CurrentTime);
        holding = true;
        queue(SDL_EVENT_MOUSE_BUTTON_DOWN, press);
        SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "A press at (%d, %d) where the dog was shown", press.x_root,
                     press.y_root);
    } else {
        // The press goes on as though the grab had not been there.
        XAllowEvents(display, ReplayPointer, CurrentTime);
    }
    XFlush(display);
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
