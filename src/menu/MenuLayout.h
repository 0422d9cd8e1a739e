#pragma once

#include <SDL3/SDL_rect.h>

// Where the settings menu's controls lie on its background, in the menu's
// own pixels. The menu is built from these, and tests (unit tests through
// this header, end-to-end tests through nalvu_menu_layout) read them here.
struct MenuLayout {
    // The background's size, and the plain background's when it cannot be decoded.
    static constexpr int WIDTH = 232;
    static constexpr int HEIGHT = 350;

    static constexpr SDL_Rect ALWAYS_ON_TOP = {16, 24, 200, 12};
    static constexpr SDL_Rect SOUND = {16, 40, 200, 12};
    static constexpr SDL_Rect OPEN_ON_START = {16, 56, 200, 12};
    static constexpr SDL_Rect RUN_AWAY = {16, 72, 200, 12};
    static constexpr SDL_Rect SKIN_LIST = {16, 104, 200, 25};
    static constexpr SDL_Rect CLOSE_MENU = {135, 320, 95, 27};
    static constexpr SDL_Rect QUIT = {7, 320, 95, 27};

    // The top-left corner of the preview well's inside.
    static constexpr SDL_Point PREVIEW = {57, 128};
};
