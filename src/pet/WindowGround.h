#pragma once

#include <SDL3/SDL_rect.h>

#include <cstdint>
#include <vector>

// The top edges of the user's windows as ground the dog can stand on. It is
// fed the windows (in the Pet's pixels, bottom to top in stacking order) and
// answers which edge is under the dog: the part of each window's top edge
// that no window above it covers.
class WindowGround {
public:
    struct Window {
        uint64_t id = 0;
        SDL_Rect frame{}; // the window with its frame, in desktop coordinates
    };
    // A visible stretch of one window's top edge, [left, right) at `top`.
    struct Edge {
        uint64_t id = 0;
        int32_t top = 0;
        int32_t left = 0;
        int32_t right = 0;
    };

    // Takes a new list of windows, bottom to top, and works out the edges.
    void setWindows(std::vector<Window> list);

    // The highest edge at or below `feet` (the bottom of the dog's frame)
    // under the dog's middle, on a stretch at least as wide as the dog
    // (`left`, `width`); null where there is none.
    const Edge* edgeUnder(int64_t left, int64_t width, int64_t feet) const;
    // The window with this id, or null when it is gone from the list.
    const Window* window(uint64_t id) const;

    std::vector<Window> windows; // bottom to top
    std::vector<Edge> edges;
};
