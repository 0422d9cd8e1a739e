/*
 * Reads the displays and their current modes afresh from SDL on each call and keeps nothing in
 * between. Having no display is a success for one method and a failure for the other.
 */
#include "platform/Displays.h"

#include "sdl/SdlPtr.h"

#include <SDL3/SDL_error.h>
#include <SDL3/SDL_log.h>

bool Displays::list(std::vector<DisplayMode>& modes)
{
    modes.clear();
    int count = 0;
    const SdlArray<SDL_DisplayID> displays(SDL_GetDisplays(&count));
    SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "Found %d display(s)", count);
    // The caller gets true with `modes` empty, so it must check for that before using an entry.
    if (!displays || count <= 0) {
        return true;
    }
    for (int i = 0; i < count; ++i) {
        SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "Display %d", static_cast<int>(displays[i]));
        const SDL_DisplayMode* mode = SDL_GetCurrentDisplayMode(displays[i]);
        if (!mode) {
            SDL_Log("Couldn't get display mode: %s\n", SDL_GetError());
            // The displays read before this one stay in `modes`.
            return false;
        }
        SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "screen w %d h %d", mode->w, mode->h);
        modes.push_back(DisplayMode{displays[i], mode->w, mode->h});
    }
    return true;
}

bool Displays::lastMode(int& w, int& h)
{
    int count = 0;
    const SdlArray<SDL_DisplayID> displays(SDL_GetDisplays(&count));
    // Testing `count` first keeps the index from becoming -1.
    const SDL_DisplayMode* mode = displays && count > 0 ? SDL_GetCurrentDisplayMode(displays[count - 1]) : nullptr;
    if (!mode) {
        return false;
    }
    w = mode->w;
    h = mode->h;
    return true;
}
