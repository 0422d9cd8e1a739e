#pragma once

#include <SDL3/SDL_timer.h>

// Polls `done` every 5 ms until it is true or `ms` milliseconds have passed;
// true when it became true. A test waits for what it expects to happen, never
// for a fixed time, and the bound keeps a fault from hanging the run.
template <typename Done> bool waitFor(Done done, Uint64 ms)
{
    const Uint64 end = SDL_GetTicks() + ms;
    while (!done()) {
        if (SDL_GetTicks() > end) {
            return false;
        }
        SDL_Delay(5);
    }
    return true;
}
