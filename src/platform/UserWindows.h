#pragma once

#include <SDL3/SDL_rect.h>
#include <SDL3/SDL_video.h>

#include <cstdint>
#include <memory>
#include <vector>

// The user's windows the dog may stand on: visible, normal top-level
// windows of the current workspace, each with its frame, bottom to top in
// stacking order, in desktop pixels. Left out: Nalvu's own windows, docks
// and panels, desktops, full-screen, minimised and shaded windows, menus,
// tooltips and the like.
//
// On X11 the list comes from the window manager's EWMH properties and is
// kept up to date from the events that the window system sends (a window
// moved, mapped, closed, restacked), not by asking about every window each
// time. Under a Wayland session only the X11 windows (XWayland) are seen.
// On Windows the visible top-level windows are listed with the bounds of
// their visible frames.
class UserWindows {
public:
    struct Window {
        uint64_t id = 0;
        SDL_Rect frame{};
    };

    // `own` is the companion window; every window of this process is left
    // out. Where there is no window system to ask, the list stays empty.
    explicit UserWindows(SDL_Window* own);
    ~UserWindows();
    UserWindows(const UserWindows&) = delete;
    UserWindows& operator=(const UserWindows&) = delete;

    // Takes in what changed since the last call; true when `windows` changed.
    // Never waits for anything but the window system's answers.
    bool refresh();

    std::vector<Window> windows; // bottom to top

    struct Native;
    std::unique_ptr<Native> native;
};
