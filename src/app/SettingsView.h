#pragma once

#include "app/PixelScale.h"

#include <SDL3/SDL_render.h>
#include <SDL3/SDL_video.h>

#include <vector>

class DlgMainMenu;

// The settings window: shows the menu's surface while the menu is open and
// hides the window while it is closed. The first time it opens where
// `firstPlace` says (the window manager places it when that says nothing);
// it reopens where it was. The menu is drawn anew every pass, but its picture reaches the window system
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

    // Hides or shows the window, and shows it again where it was, or where
    // the user moved it: a window manager hands a window it lets go back at
    // its frame's corner, and SDL would show it that far up and left.
    void hide();
    void reveal();

    SDL_Window* window;
    SDL_Renderer* renderer;
    // Asked just before the window is shown the first time, with its size:
    // where its own area's top-left corner goes; false leaves it to the
    // window manager.
    bool (*firstPlace)(void* data, int w, int h, SDL_Point& at) = nullptr;
    void* firstPlaceData = nullptr;
    PixelScale scale;  // the menu's pixels on the screen
    int menuWidth = 0; // size last given to the window
    int menuHeight = 0;
    std::vector<Uint8> shown; // the pixels on screen, row after row; empty: none
    int shownWidth = 0;       // and how many pixels make a row
    bool visible = false;     // the window is shown
    bool placed = false;      // it was shown before, at placedX, placedY
    int placedX = 0;
    int placedY = 0;
};
