/*
 * Opens an audio stream when a clip first needs one, then lets SDL's audio thread pull samples
 * through the callback. Binding hands over only the clip's address, so the clip must outlive its
 * binding. The clip's played flag carries state between the threads, while the retry state belongs
 * to play and deviceListChanged.
 */
#include "sound/SoundPlayer.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_timer.h>

#include <algorithm>

SoundPlayer::~SoundPlayer()
{
    // The stream's callback points at a clip owned elsewhere; it must not
    // run once the player is gone.
    stop();
}

void SoundPlayer::play(SoundClip* clip)
{
    play(clip, SDL_GetTicks());
}

void SoundPlayer::play(SoundClip* clip, Uint64 now)
{
    if (clip == nullptr || clip->length == 0) {
        if (open && stream != nullptr) {
            // Stop asking for more; what is queued already still plays out.
            SDL_SetAudioStreamGetCallback(stream.get(), nullptr, clip);
        }
        return;
    }
    if (!open) {
        const SDL_AudioSpec& spec = clip->spec;
        const bool failedBefore =
            std::any_of(failedSpecs.begin(), failedSpecs.end(), [&spec](const SDL_AudioSpec& failed) {
                return failed.format == spec.format && failed.channels == spec.channels && failed.freq == spec.freq;
            });
        // After a failure at 5000 ms, retryAt is 35000: the same format at 20000 returns here,
        // while another format goes on to an attempt.
        if (failedBefore && now < retryAt) {
            return;
        }
        ++openAttempts;
        stream.reset(SDL_OpenAudioDeviceStream(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, &clip->spec, fillStream, clip));
        if (stream == nullptr) {
            // Said once for as long as the device stays away.
            if (failedSpecs.empty()) {
                SDL_Log("Could not open audio stream %s", SDL_GetError());
            }
            if (!failedBefore) {
                failedSpecs.push_back(spec);
            }
            retryAt = now + RETRY_MS;
            return;
        }
        failedSpecs.clear();
        open = true;
    }
    SDL_SetAudioStreamGetCallback(stream.get(), fillStream, clip);
    // SDL opens the device paused, so without this call no data would be pulled.
    SDL_ResumeAudioStreamDevice(stream.get());
}

void SoundPlayer::stop()
{
    stream.reset();
    open = false;
}

void SoundPlayer::deviceListChanged()
{
    retryAt = 0;
}

void SDLCALL SoundPlayer::fillStream(void* userdata, SDL_AudioStream* stream, int additional_amount,
                                     int /*total_amount*/)
{
    if (additional_amount == 0) {
        return;
    }
    SoundClip* clip = static_cast<SoundClip*>(userdata);
    // The whole clip is queued whatever amount was asked for; a clip that does not loop then stays
    // silent until its played flag is cleared.
    if (!clip->played.load(std::memory_order_relaxed) || clip->loop) {
        SDL_PutAudioStreamData(stream, clip->buffer.get(), static_cast<int>(clip->length));
        clip->played.store(true, std::memory_order_relaxed);
    }
}
