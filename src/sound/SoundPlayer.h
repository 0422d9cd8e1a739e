#pragma once

#include "sdl/SdlPtr.h"
#include "state/SoundClip.h"

#include <SDL3/SDL_audio.h>

#include <vector>

// Plays the current State's clip through one audio stream on the default
// playback device. SDL pulls the data through fillStream on its audio thread.
class SoundPlayer {
public:
    // A device that would not open is tried again this much later, or as
    // soon as the device list changes: each try re-reads the sound system's
    // configuration, and some systems have no sound device at all.
    static constexpr Uint64 RETRY_MS = 30000;

    SdlAudioStreamPtr stream;
    bool open = false;
    // Tries to open the device since the player was made.
    int openAttempts = 0;
    // While the device will not open: the clip formats it would not open
    // for (the failure was said when the first was added) and when to try
    // those again. A clip of another format is tried at once: the format
    // itself may have been what failed.
    std::vector<SDL_AudioSpec> failedSpecs;
    Uint64 retryAt = 0;

    SoundPlayer() = default;
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // Binds the clip to the stream (opening it in the clip's format first if
    // needed) and resumes the device. A clip without sound, or none at all,
    // only detaches the callback so that what is queued drains. `now` is
    // SDL_GetTicks' time; the first form reads it.
    void play(SoundClip* clip);
    void play(SoundClip* clip, Uint64 now);

    // Destroys the stream and drops whatever it still holds.
    void stop();

    // A playback device came: a device that would not open is tried again
    // at the next play.
    void deviceListChanged();

    // Stream get-callback; userdata is the bound SoundClip.
    static void SDLCALL fillStream(void* userdata, SDL_AudioStream* stream, int additional_amount, int total_amount);
};
