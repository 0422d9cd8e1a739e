#pragma once

#include <SDL3/SDL_rect.h>

// Where the settings menu's controls lie on its background, in the menu's
// own pixels; the four switches lie where MENU_SWITCHES (MenuSwitches.h)
// puts them. The menu is built from these, and tests (unit tests through
// these headers, end-to-end tests through nalvu_menu_layout) read them here.
struct MenuLayout {
    // The background's size, and the plain background's when it cannot be decoded.
    static constexpr int WIDTH = 232;
    static constexpr int HEIGHT = 350;

    static constexpr SDL_Rect SKIN_LIST = {16, 104, 200, 25};
    static constexpr SDL_Rect CLOSE_MENU = {135, 320, 95, 27};
    static constexpr SDL_Rect QUIT = {7, 320, 95, 27};

    // The top-left corner of the preview well's inside.
    static constexpr SDL_Point PREVIEW = {57, 128};
};
