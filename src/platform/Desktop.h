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
// On a plain X server the companion is an ordinary managed window: the
// window manager keeps it above others (_NET_WM_STATE_ABOVE) and its
// bounding shape cuts it out. Under XWayland the compositor's X window
// manager refuses or delays positions, adds a shadow and may not show the
// window at all; there the companion is override-redirect (not managed: it
// goes where it asks, gets no decoration, shadow or focus) with only an
// input shape (XWayland hands the compositor the whole window, alpha
// included, so a bounding shape would only leave stale pixels behind), and
// the program keeps it on top itself by raising it when another window
// appears above it. Elsewhere SDL's own calls do it all.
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
    // top: asks the window manager only when the switch changes, or
    // (override-redirect) raises the window only when another window was
    // mapped or raised above it. Under XWayland it also maps the window anew
    // twice shortly after it first appeared (see the source for why).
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
