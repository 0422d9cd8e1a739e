#pragma once

#include <SDL3/SDL.h>

#include <memory>

// Owning pointers to SDL objects: each alias releases its object with the
// SDL call that goes with it, so an owner says what it owns by its type and
// needs no hand-written destructor. None of them can be copied.

// Calls `Release` on a non-null pointer.
template <auto Release> struct SdlDeleter {
    template <typename T> void operator()(T* object) const
    {
        if (object) {
            Release(object);
        }
    }
};

// Memory that SDL handed over to be released with SDL_free.
struct SdlFreeDeleter {
    void operator()(void* memory) const { SDL_free(memory); }
};

using SdlSurfacePtr = std::unique_ptr<SDL_Surface, SdlDeleter<SDL_DestroySurface>>;
using SdlWindowPtr = std::unique_ptr<SDL_Window, SdlDeleter<SDL_DestroyWindow>>;
using SdlRendererPtr = std::unique_ptr<SDL_Renderer, SdlDeleter<SDL_DestroyRenderer>>;
using SdlTexturePtr = std::unique_ptr<SDL_Texture, SdlDeleter<SDL_DestroyTexture>>;
using SdlAudioStreamPtr = std::unique_ptr<SDL_AudioStream, SdlDeleter<SDL_DestroyAudioStream>>;
using SdlTrayPtr = std::unique_ptr<SDL_Tray, SdlDeleter<SDL_DestroyTray>>;
using SdlIOStreamPtr = std::unique_ptr<SDL_IOStream, SdlDeleter<SDL_CloseIO>>;
using SdlStoragePtr = std::unique_ptr<SDL_Storage, SdlDeleter<SDL_CloseStorage>>;
// An array that SDL allocated (WAV samples, display lists).
template <typename T> using SdlArray = std::unique_ptr<T[], SdlFreeDeleter>;
