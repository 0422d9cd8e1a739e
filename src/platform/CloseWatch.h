#pragma once

#include <SDL3/SDL_video.h>

// Ends Nalvu when the window system takes the dog's window away by a road
// that SDL reports as no close request of that window, so that no Nalvu
// runs on without its dog. On Windows: a close of the hidden owner window
// SDL gives the dog's window (a polite `taskkill` closes every window of the
// process; closing the owner would destroy the dog's window with it), the
// dog's window destroyed by any other means, and the end of the session
// (log-off, shut-down). On X11 the dog's window is override-redirect, which
// no window manager closes; a close request any client sends it
// (WM_DELETE_WINDOW) reaches SDL as the window's close request, and a lost
// display is DisplayLoss's: nothing to do here.
class CloseWatch {
public:
    explicit CloseWatch(SDL_Window* companion);
    ~CloseWatch();
    CloseWatch(const CloseWatch&) = delete;
    CloseWatch& operator=(const CloseWatch&) = delete;

    // Whether Nalvu should end now. Never waits.
    bool endRequested() const;

    SDL_Window* companion = nullptr;
};
