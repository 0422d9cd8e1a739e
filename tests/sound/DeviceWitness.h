#pragma once

#include "sdl/SdlPtr.h"
#include "support/WaitFor.h"

#include <SDL3/SDL_audio.h>

#include <atomic>

// A silent stream of its own on the default playback device. It never has
// data, so in every round the device asks it for a whole round's worth, in
// step with every other stream on the device: what it has been asked for is
// how much the device has played since. While it lives it also keeps the
// device open.
class DeviceWitness {
public:
    DeviceWitness()
    {
        stream.reset(SDL_OpenAudioDeviceStream(SDL_AUDIO_DEVICE_DEFAULT_PLAYBACK, &SPEC, &DeviceWitness::asked, this));
        if (stream) {
            SDL_ResumeAudioStreamDevice(stream.get());
        }
    }
    DeviceWitness(const DeviceWitness&) = delete;
    DeviceWitness& operator=(const DeviceWitness&) = delete;

    // True once the device has played `seconds` more, within a bound of
    // several times that in wall time.
    bool seesPlayed(double seconds)
    {
        const long long start = askedBytes.load();
        const long long bytes = static_cast<long long>(seconds * SPEC.freq) * SDL_AUDIO_FRAMESIZE(SPEC);
        return stream && waitFor([&] { return askedBytes.load() >= start + bytes; }, Uint64(seconds * 5000) + 2000);
    }

private:
    static constexpr SDL_AudioSpec SPEC{SDL_AUDIO_F32, 1, 22050};

    static void SDLCALL asked(void* self, SDL_AudioStream*, int additional, int)
    {
        static_cast<DeviceWitness*>(self)->askedBytes += additional;
    }

    std::atomic<long long> askedBytes{0};
    SdlAudioStreamPtr stream; // goes first, while `askedBytes` still exists
};
