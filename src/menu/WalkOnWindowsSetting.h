#pragma once

#include <string>

// Whether the dog walks on the user's windows as well as on the ground line
// (off unless the user turns it on). Kept in "walk_on_windows.nvk" beside
// mem.nvk, holding "on" or "off"; mem.nvk keeps its five lines.
class WalkOnWindowsSetting {
public:
    static const char* const FILE_NAME;

    // Reads the file. No file is off; a file that says neither "on" nor
    // "off" (whitespace around the word does not matter), or that cannot be
    // read, is off too, said once on the log.
    static bool load();
    // Writes the file. False, with SDL_GetError saying why, when it could
    // not be written; the old file is then as it was.
    static bool save(bool on);

    // What the running program uses: read once, then changed only by set().
    static bool enabled();
    // Saves and, when saved, uses it from now on; returns what is in use.
    static bool set(bool on);

private:
    static int cached; // -1: not read yet
};
