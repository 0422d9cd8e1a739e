#pragma once

#include <SDL3/SDL_video.h>

#include <vector>

// The displays SDL reports and the size of each one's current mode, which
// give the Pet its start point and motion bounds. The same on every backend:
// what a window system needs so that SDL sees every change of a display is
// the backend's (ModeSwitches.h).
struct DisplayMode {
    SDL_DisplayID id = 0;
    int w = 0;
    int h = 0;
};

class Displays {
public:
    // Every display in SDL's order with the size of its current mode, each
    // logged as it is read. False, with the reason logged, when a display
    // has no mode to read; true with none listed when SDL reports no display.
    static bool list(std::vector<DisplayMode>& modes);

    // The size of the current mode of the last display listed; false when
    // there is none (between an unplug and the next plug-in there may be no
    // display at all).
    static bool lastMode(int& w, int& h);
};
