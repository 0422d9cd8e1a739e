#pragma once

#include <SDL3/SDL_rect.h>

// Where the settings window opens the first time: wholly on the display the
// dog is on and clear of the dog, so that neither hides the other and no
// click meant for the dog lands on a button. The window goes beside the dog
// on the side with more room, else on the other side, else above it, else
// below it; where none of these is clear of the dog (a display too small
// for both), it goes where it covers least of the dog, still wholly on the
// display if it fits there at all, and else with its top-left corner (the
// title bar) on it. Plain data and arithmetic: all in the desktop's pixels.
class SettingsPlacement {
public:
    // How far the window manager's frame reaches beyond the window's own area.
    struct Frame {
        int left = 0;
        int top = 0;
        int right = 0;
        int bottom = 0;
    };

    SDL_Rect area{}; // the part of the dog's display that windows may use
    SDL_Rect dog{};  // what to keep clear: the dog, and the way down to where it lands
    Frame frame;     // the frame around the window
    int gap = 0;     // between the frame and the dog

    // The top-left corner of the window's own area, for a window of w x h.
    SDL_Point place(int w, int h) const;
};
