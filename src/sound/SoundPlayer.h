#pragma once

#include "sdl/SdlPtr.h"
#include "state/SoundClip.h"

#include <SDL3/SDL_audio.h>

// Plays the current State's clip through one audio stream on the default
// playback device. SDL pulls the data through fillStream on its audio thread.
class SoundPlayer {
public:
    SdlAudioStreamPtr stream;
    bool open = false;

    SoundPlayer() = default;
    ~SoundPlayer();
    SoundPlayer(const SoundPlayer&) = delete;
    SoundPlayer& operator=(const SoundPlayer&) = delete;

    // Binds the clip to the stream (opening it in the clip's format first if
    // needed) and resumes the device. A clip without sound, or none at all,
    // only detaches the callback so that what is queued drains.
    void play(SoundClip* clip);

    // Destroys the stream and drops whatever it still holds.
    void stop();

    // Stream get-callback; userdata is the bound SoundClip.
    static void SDLCALL fillStream(void* userdata, SDL_AudioStream* stream, int additional_amount, int total_amount);
};
