#pragma once

#include <SDL3/SDL_render.h>
#include <SDL3/SDL_video.h>

class DlgMainMenu;

// The settings window: shows the menu's surface while the menu is open and
// hides the window while it is closed. The window manager places it.
class SettingsView {
public:
    SettingsView(SDL_Window* window, SDL_Renderer* renderer) : window(window), renderer(renderer) { }

    // One pass. `preview` is the skin's resting frame shown in the menu.
    // Returns false only when the texture cannot be created, after logging it.
    bool show(DlgMainMenu& menu, SDL_Surface* preview);

    SDL_Window* window;
    SDL_Renderer* renderer;
    int menuWidth = 0; // size last given to the window
    int menuHeight = 0;
};
