#pragma once

#include <SDL3/SDL_rect.h>

#include <iterator>

// One switch of the settings menu: a check box with its label, the setting
// it stands for and its place on the menu's background.
struct MenuSwitch {
    const char* label;        // shown beside the box, byte for byte
    const char* key;          // the setting: the box's key, queued when it changes
    SDL_Rect place;           // in the menu's own pixels
    bool checkedAtFirstStart; // before any settings file exists
};

// The four switches, in the order the menu holds them, draws them and writes
// them as the first lines of "mem.nvk". The menu, its settings file and the
// tests all read them here.
inline constexpr MenuSwitch MENU_SWITCHES[] = {
    {"Pysy päällimmäisenä", "always_on_top", {16, 24, 200, 12}, true},
    {"Äänet päälle / pois päältä", "enable_sound", {16, 40, 200, 12}, true},
    {"Avaa valikko Nalvun käynnistyessä", "open_menu_on_start", {16, 56, 200, 12}, true},
    {"Juokse hiirtä karkuun", "run_away_from_mouse", {16, 72, 200, 12}, false},
};
constexpr int MENU_SWITCH_COUNT = static_cast<int>(std::size(MENU_SWITCHES));
