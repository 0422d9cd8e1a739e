#pragma once

#include <SDL3/SDL_properties.h>
#include <SDL3/SDL_video.h>

#include <X11/Xlib.h>

#include <cstring>

// SDL's own X connection and X window behind an SDL window, for the few
// requests SDL has no call for. Null and None unless SDL draws through X11.

inline Display* sdlX11Display(SDL_Window* window)
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!window || !driver || std::strcmp(driver, "x11") != 0) {
        return nullptr;
    }
    return static_cast<Display*>(
        SDL_GetPointerProperty(SDL_GetWindowProperties(window), SDL_PROP_WINDOW_X11_DISPLAY_POINTER, nullptr));
}

inline Window sdlX11Window(SDL_Window* window)
{
    if (!sdlX11Display(window)) {
        return None;
    }
    return static_cast<Window>(
        SDL_GetNumberProperty(SDL_GetWindowProperties(window), SDL_PROP_WINDOW_X11_WINDOW_NUMBER, None));
}
