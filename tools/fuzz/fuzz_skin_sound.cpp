// A sound file of a folder skin: any bytes as "skin/fz/a/s.wav", loaded by
// SkinLoader::loadSound (SDL_LoadWAV_IO, which decodes through SDL_LoadWAV_IO), and
// the same bytes through SDL_LoadWAV_IO from memory as the built-in clips
// are read. A loaded clip is then converted the way the audio stream
// converts it for the device.
#include "FuzzSupport.h"
#include "skin/SkinLoader.h"

#include <SDL3/SDL.h>

namespace {

// More than a skin's clip could ever need; the conversion stops there.
constexpr int MAX_CONVERTED_BYTES = 1 << 20;

void playThrough(const SDL_AudioSpec& spec, const Uint8* buffer, Uint32 length)
{
    FUZZ_CHECK(length == 0 || buffer != nullptr);
    if (length == 0) {
        return;
    }
    // Every byte must be readable.
    unsigned sum = 0;
    for (Uint32 i = 0; i < length; ++i) {
        sum += buffer[i];
    }
    (void)sum;

    const SDL_AudioSpec device = {SDL_AUDIO_F32, 2, 48000};
    SDL_AudioStream* stream = SDL_CreateAudioStream(&spec, &device);
    if (!stream) {
        return; // a spec SDL refuses is left unplayed by the player too
    }
    if (length <= static_cast<Uint32>(SDL_MAX_SINT32) &&
        SDL_PutAudioStreamData(stream, buffer, static_cast<int>(length)) && SDL_FlushAudioStream(stream)) {
        static Uint8 out[16384];
        int total = 0;
        int got;
        while (total < MAX_CONVERTED_BYTES && (got = SDL_GetAudioStreamData(stream, out, sizeof out)) > 0) {
            total += got;
        }
    }
    SDL_DestroyAudioStream(stream);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzz::enterScratchFolder();
    fuzz::silenceSdlLog();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzz::writeFile("skin/fz/a/s.wav", data, size);
    {
        State state;
        state.name = "bark";
        state.img_name = "a";
        state.sound = "s.wav";
        SkinLoader("fz").loadSound(state);
        playThrough(state.clip.spec, state.clip.buffer.get(), state.clip.length);
    }

    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    if (SDL_LoadWAV_IO(SDL_IOFromConstMem(data, size), true, &spec, &buffer, &length)) {
        playThrough(spec, buffer, length);
    }
    SDL_free(buffer);
    return 0;
}
