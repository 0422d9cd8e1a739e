#pragma once

#include <SDL3/SDL_rect.h>
#include <SDL3/SDL_video.h>

#include <vector>

// The displays as they lie on the desktop, and which of them the dog calls
// home: it lives on one display at a time, and that display's edges and
// ground line are the bounds it walks in. Plain data, read from SDL by
// Displays and built by hand in tests.
class DisplayLayout {
public:
    struct Display {
        SDL_DisplayID id = 0;
        SDL_Rect bounds{}; // position and size on the desktop
    };

    std::vector<Display> displays; // in the order SDL lists them
    SDL_DisplayID primary = 0;     // 0: the first listed is taken

    // The display showing the desktop point (x, y), or null when none does
    // (a gap between displays of different sizes).
    const Display* holding(int x, int y) const;
    // The display showing (x, y), else the one whose area lies nearest to
    // it; null only when there is no display at all.
    const Display* nearest(int x, int y) const;
    const Display* find(SDL_DisplayID id) const;
    // The primary display (the first listed when none is marked); null when
    // there is no display.
    const Display* primaryDisplay() const;
};
