#pragma once

#include <string>

// Whether Nalvu starts when the user logs in. On Linux that is a desktop
// entry in the user's autostart folder ($XDG_CONFIG_HOME/autostart, by
// default ~/.config/autostart), on Windows the user's Run entry; either
// starts the program that set it (the launcher that started it, when one did).
bool autostartEnabled();

// Turns starting at login on or off. False, with SDL's error saying why, when
// it cannot be changed; turning off what is off succeeds.
bool setAutostart(bool on);

// Where the setting lives, for messages: a file, or a registry value.
std::string autostartLocation();
