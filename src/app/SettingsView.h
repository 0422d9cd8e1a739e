#pragma once

#include "app/PixelScale.h"

#include <SDL3/SDL_render.h>
#include <SDL3/SDL_video.h>

#include <vector>

class DlgMainMenu;

// The settings window: shows the menu's surface while the menu is open and
// hides the window while it is closed. The window manager places it. The
// menu is drawn anew every pass, but its picture reaches the window system
// only when it differs from the one on screen: each present makes the
// compositor paint again, 40 times a second for a menu nobody touches.
class SettingsView {
public:
    SettingsView(SDL_Window* window, SDL_Renderer* renderer) : window(window), renderer(renderer) { }

    // One pass. `preview` is the skin's resting frame shown in the menu.
    // Returns false only when the texture cannot be created, after logging it.
    bool show(DlgMainMenu& menu, SDL_Surface* preview);

    // The window lost its pixels (exposed) or changed size: present again.
    void redraw() { shown.clear(); }

    SDL_Window* window;
    SDL_Renderer* renderer;
    PixelScale scale;  // the menu's pixels on the screen
    int menuWidth = 0; // size last given to the window
    int menuHeight = 0;
    std::vector<Uint8> shown; // the pixels on screen, row after row; empty: none
    int shownWidth = 0;       // and how many pixels make a row
};
