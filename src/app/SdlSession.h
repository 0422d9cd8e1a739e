#pragma once

#include <SDL3/SDL_init.h>
#include <SDL3_ttf/SDL_ttf.h>

// SDL and the text engine for as long as the program runs: once started,
// both are shut down when the session goes, SDL first.
class SdlSession {
public:
    SdlSession() = default;
    ~SdlSession()
    {
        if (started) {
            SDL_Quit();
            TTF_Quit();
        }
    }
    SdlSession(const SdlSession&) = delete;
    SdlSession& operator=(const SdlSession&) = delete;

    // Called before the first SDL_Init: from here on the session shuts down.
    void start() { started = true; }

    bool started = false;
};
