#pragma once

#include "sdl/SdlPtr.h"

#include <SDL3/SDL_render.h>
#include <SDL3/SDL_video.h>

// Shows one frame in the companion window: a fresh streaming texture, the
// window moved, sized and shaped to the frame, presented, texture destroyed.
class CompanionView {
public:
    CompanionView(SDL_Window* window, SDL_Renderer* renderer);
    CompanionView(const CompanionView&) = delete;
    CompanionView& operator=(const CompanionView&) = delete;

    // Draws `frame` (or a small transparent placeholder when it is null) with
    // its top-left corner at (x, y) on the desktop. Returns false only when
    // the texture cannot be created, after logging it.
    bool show(SDL_Surface* frame, int x, int y);

    // Forget the last shape, so the next frame is shaped even if a new skin's
    // surface happens to reuse an old address.
    void invalidateShape() { shapedFrame = nullptr; }

    SDL_Window* window;
    SDL_Renderer* renderer;
    SdlSurfacePtr placeholder;          // fully transparent
    SDL_Surface* shapedFrame = nullptr; // frame whose outline the X11 window has now
    bool x11Shape;                      // the window is shaped by our X11 layer
};
