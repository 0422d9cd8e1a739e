/*
 * Keeps one on/off choice in a small text file and in a static cache. load() and save() touch only
 * the file, while enabled() fills the cache on first use and set() changes it only after a
 * successful save.
 */
#include "menu/WalkOnWindowsSetting.h"

#include "menu/SettingsStorage.h"

#include <SDL3/SDL_error.h>
#include <SDL3/SDL_log.h>

const char* const WalkOnWindowsSetting::FILE_NAME = "walk_on_windows.nvk";
int WalkOnWindowsSetting::cached = -1;

namespace {

std::string trimmed(const std::string& text)
{
    const char* const space = " \t\r\n";
    const size_t first = text.find_first_not_of(space);
    if (first == std::string::npos) {
        return "";
    }
    // For " on\n", first is 1 and the last kept character is at 2, so two characters are taken:
    // "on".
    return text.substr(first, text.find_last_not_of(space) - first + 1);
}

} // namespace

bool WalkOnWindowsSetting::load()
{
    std::string bytes;
    switch (readUserFile(FILE_NAME, bytes)) {
    case UserFileRead::MISSING: return false;
    case UserFileRead::FAILED:
        SDL_Log("%s read failed %s; the dog walks on the ground line", FILE_NAME, SDL_GetError());
        return false;
    case UserFileRead::READ: break;
    }
    const std::string word = trimmed(bytes);
    if (word == "on") {
        return true;
    }
    if (word != "off") {
        SDL_Log("%s says neither on nor off; the dog walks on the ground line", FILE_NAME);
    }
    return false;
}

bool WalkOnWindowsSetting::save(bool on)
{
    if (!writeUserFile(FILE_NAME, on ? "on\n" : "off\n")) {
        // Copied first because SDL_SetError writes into the buffer that SDL_GetError points to.
        const std::string reason = SDL_GetError();
        SDL_SetError("%s not written: %s", FILE_NAME, reason.c_str());
        return false;
    }
    return true;
}

bool WalkOnWindowsSetting::enabled()
{
    if (cached < 0) {
        cached = load() ? 1 : 0;
    }
    return cached == 1;
}

bool WalkOnWindowsSetting::set(bool on)
{
    if (save(on)) {
        cached = on ? 1 : 0;
    } else {
        SDL_Log("Could not change walking on windows: %s", SDL_GetError());
    }
    // After a failed save the cache is unchanged; if it was still -1, this call reads the file.
    return enabled();
}
