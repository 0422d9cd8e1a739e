#include "sound/SoundPlayer.h"

#include <SDL3/SDL_log.h>

SoundPlayer::~SoundPlayer()
{
    // The stream's callback points at a clip owned elsewhere; it must not
    // run once the player is gone.
    stop();
}

void SoundPlayer::play(SoundClip* clip)
{
    if (clip == nullptr || clip->length == 0) {
        if (open && stream != nullptr) {
            // Stop asking for more; what is queued already still plays out.
            SDL_SetAudioStreamGetCallback(stream.get(), nullptr, clip);
        }
        return;
    }
    if (!open) {
        stream.reset(SDL_OpenAudioDeviceStream(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, &clip->spec, fillStream, clip));
        if (stream == nullptr) {
            SDL_Log("Could not open audio stream %s", SDL_GetError());
            return;
        }
        open = true;
    }
    SDL_SetAudioStreamGetCallback(stream.get(), fillStream, clip);
    SDL_ResumeAudioStreamDevice(stream.get());
}

void SoundPlayer::stop()
{
    stream.reset();
    open = false;
}

void SDLCALL SoundPlayer::fillStream(void* userdata, SDL_AudioStream* stream, int additional_amount,
                                     int /*total_amount*/)
{
    if (additional_amount == 0) {
        return;
    }
    SoundClip* clip = static_cast<SoundClip*>(userdata);
    if (!clip->played.load(std::memory_order_relaxed) || clip->loop) {
        SDL_PutAudioStreamData(stream, clip->buffer.get(), static_cast<int>(clip->length));
        clip->played.store(true, std::memory_order_relaxed);
    }
}
