#pragma once

#include <SDL3/SDL_audio.h>

#include <atomic>
#include <cstdint>

// The sound of one State. The audio thread sets `played` when it has queued
// the clip, and the main thread clears it whenever the State is entered, so
// the flag is atomic; everything else is written only on the main thread
// before the clip is handed to the sound player.
struct SoundClip {
    std::atomic<bool> played{false};
    bool loop = false;
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr; // owned by the State, released with SDL_free
    Uint32 length = 0;       // 0: the State has no sound

    SoundClip() = default;
    SoundClip(const SoundClip& other) { *this = other; }
    SoundClip& operator=(const SoundClip& other)
    {
        played.store(other.played.load(std::memory_order_relaxed), std::memory_order_relaxed);
        loop = other.loop;
        spec = other.spec;
        buffer = other.buffer;
        length = other.length;
        return *this;
    }
};
