#pragma once

#include <cstdint>
#include <string>

// "mem.nvk" in the per-user folder of "Kivikorento"/"Nalvu", the folder that
// SDL's user storage uses. The file is read and written here directly, not
// through SDL's storage: that storage reports a save as done when the disk
// was full and the text never reached the file, and opens whatever has the
// file's name, so a FIFO there blocks the start.

// A settings file is a few dozen bytes. Only this much of its start is read:
// the five lines are in it, and whatever follows them means nothing.
constexpr uint64_t SETTINGS_FILE_MAX_BYTES = 4096;

// The folder the file lives in, with its trailing separator (SDL creates it
// when missing); empty when there is none, with SDL_GetError telling why.
std::string settingsFolder();

// Reads the start of the file into `bytes`. On failure logs "could not get
// mem.nvk size %s" (at debug priority when there is no file yet, as on a
// first run; otherwise something else has its place) or "mem.nvk read failed
// %s", and returns false, `bytes` untouched.
bool readSettingsFile(std::string& bytes);

// Replaces the file with `text`: the text goes to "mem.nvk.tmp", is synced to
// the disk and only then renamed over "mem.nvk", so a save that cannot be
// completed (a full disk, say) leaves the old file as it was. On failure
// removes the temporary file, logs "mem.nvk write failed %s" and returns false.
bool writeSettingsFile(const std::string& text);

// Other small files of the user's settings, each a file of its own beside
// "mem.nvk" (so that mem.nvk keeps its five lines): read and written as
// safely as mem.nvk, and quietly. `name` is a plain file name.
enum class UserFileRead {
    READ,
    MISSING, // no file yet
    FAILED   // SDL_GetError says why
};
UserFileRead readUserFile(const std::string& name, std::string& bytes);
// False, with SDL_GetError saying why, when the file could not be replaced.
bool writeUserFile(const std::string& name, const std::string& text);
