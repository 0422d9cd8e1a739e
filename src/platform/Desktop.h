#pragma once

#include <SDL3/SDL_render.h>
#include <SDL3/SDL_video.h>

#include <memory>
#include <string>

// The window system under the program, decided once at start, and how the
// companion window is made, shown and kept on top there. Each backend
// (src/platform/<backend>/Desktop.cpp) implements it; the wiring sees only
// this.
//
// On X11 the companion is override-redirect: no window manager manages it,
// so it goes where it asks at once, gets no decoration, shadow or focus, and
// no manager's frame stands between it and the screen. A frame follows the
// window's shape only when the manager gets round to it, and shows its own
// black background wherever the dog's previous outline was; on a busy
// machine that is seen. The program keeps the window on top itself, raising
// it when another window appears above it. On a plain X server its bounding
// shape cuts it out; under XWayland it has only an input shape (XWayland
// hands the compositor the whole window, alpha included, so a bounding shape
// would only leave stale pixels behind). Elsewhere SDL's own calls do it all.
class Desktop {
public:
    Desktop();
    ~Desktop();
    Desktop(const Desktop&) = delete;
    Desktop& operator=(const Desktop&) = delete;

    // Before SDL_Init, while no other thread runs: which video drivers SDL
    // tries, in which order, and which renderer it prefers.
    static void prepare();

    // Reads the video driver SDL chose (after SDL_Init) and, for x11, whether
    // the server is XWayland; logs the driver, and once what will not work
    // where windows cannot be placed at all.
    void detect();

    // The companion window and its renderer (which may create the native
    // window anew), made with what this desktop needs. The window is made
    // hidden: SDL asks the window manager to activate a window created shown.
    SDL_Window* createCompanionWindow(const char* title, int w, int h, SDL_WindowFlags flags);
    SDL_Renderer* createCompanionRenderer(SDL_Window* window);

    // Shows the companion window once its first frame is placed, sized and
    // shaped, without taking the keyboard focus.
    void showCompanion(SDL_Window* window);

    // Sends the window system's queued requests for `window` now. SDL
    // flushes when it next reads events; a move left waiting until then
    // would have the X server place a click by where the window was.
    void flush(SDL_Window* window) const;

    // Called once a pass with the always-on-top switch. Keeps the window on
    // top: raises it only when another window was mapped or raised above it
    // (or the switch was turned on). Under XWayland it also maps the window
    // anew twice shortly after it first appeared (see the source for why).
    void tend(SDL_Window* window, bool onTop);

    // Whether the bounding shape is set along with the input shape.
    bool shapeBounding() const { return !xwayland; }

    std::string driver;    // SDL's video driver, "" when there is none
    bool x11 = false;      // SDL draws through an X server
    bool xwayland = false; // ... and that server is XWayland

    // What the backend keeps between calls (its own connection, timers).
    struct Native;
    std::unique_ptr<Native> native;
};
