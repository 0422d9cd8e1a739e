#pragma once

#include "state/SoundClip.h"

#include <SDL3/SDL.h>

#include <cstring>
#include <string>
#include <vector>

// A clip of a sine tone in 32-bit float mono; `samples` keeps a copy of
// what the clip holds.
struct ToneClip {
    std::vector<float> samples;
    SoundClip clip;

    ToneClip(double seconds, bool loop, int rate = 22050, double hz = 440.0)
    {
        const size_t n = static_cast<size_t>(seconds * rate);
        samples.resize(n);
        for (size_t i = 0; i < n; ++i) {
            samples[i] = 0.5f * static_cast<float>(SDL_sin(2.0 * SDL_PI_D * hz * i / rate));
        }
        clip.loop = loop;
        clip.spec = SDL_AudioSpec{SDL_AUDIO_F32, 1, rate};
        clip.length = static_cast<Uint32>(n * sizeof(float));
        clip.buffer.reset(static_cast<Uint8*>(SDL_malloc(clip.length ? clip.length : 1)));
        std::memcpy(clip.buffer.get(), samples.data(), clip.length);
    }
};

// One of the built-in WAV files, loaded the way the skin loader does it.
struct WavClip {
    SoundClip clip;

    WavClip(const std::string& skin, const std::string& name, bool loop)
    {
        const std::string path = std::string(NALVU_SOURCE_DIR) + "/src/assets/skins/" + skin + "/" + name + ".wav";
        Uint8* samples = nullptr;
        if (SDL_LoadWAV(path.c_str(), &clip.spec, &samples, &clip.length)) {
            clip.buffer.reset(samples);
        } else {
            clip.length = 0;
        }
        clip.loop = loop;
    }
};
