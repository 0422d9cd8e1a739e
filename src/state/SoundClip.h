#pragma once

#include "sdl/SdlPtr.h"

#include <SDL3/SDL_audio.h>

#include <atomic>
#include <cstdint>

// The sound of one State. The audio thread sets `played` when it has queued
// the clip, and the main thread clears it whenever the State is entered, so
// the flag is atomic; everything else is written only on the main thread
// before the clip is handed to the sound player. A clip owns its samples and
// is never copied: the player holds on to it by address.
struct SoundClip {
    std::atomic<bool> played{false};
    bool loop = false;
    SDL_AudioSpec spec{};
    SdlArray<Uint8> buffer; // the samples as SDL_LoadWAV gave them
    Uint32 length = 0;      // 0: the State has no sound

    SoundClip() = default;
    SoundClip(const SoundClip&) = delete;
    SoundClip& operator=(const SoundClip&) = delete;
};
