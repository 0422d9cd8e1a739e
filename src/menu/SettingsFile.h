#pragma once

#include "menu/MenuSwitches.h"

#include <string>
#include <vector>

// The text of "mem.nvk": five lines, each ended by a line feed, whose place
// gives their meaning: the menu's switches in the order of MENU_SWITCHES
// (always on top, sound, open the menu on start, run away from the mouse;
// each "1" or "0"), then the selected skin's name.

constexpr int SETTINGS_LINE_COUNT = MENU_SWITCH_COUNT + 1;

// The five values as the menu's controls hold them.
struct SettingsValues {
    bool switches[MENU_SWITCH_COUNT]; // in line order, as MENU_SWITCHES
    std::string skinName;
};

// Splits the file's bytes at line feeds, dropping them; bytes after the last
// line feed form one more line, an empty text has none. A carriage return
// stays part of its line. Only the first five lines are returned: the rest
// mean nothing.
std::vector<std::string> splitSettingsLines(const std::string& bytes);

// A switch line is on only when it is exactly the one byte "1".
bool switchLineIsOn(const std::string& line);

// The five lines, each followed by a line feed.
std::string formatSettingsText(const SettingsValues& values);
