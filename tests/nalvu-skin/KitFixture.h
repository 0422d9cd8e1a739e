#pragma once

// Small skins written by the tests themselves: a scratch working folder,
// files, and pictures and sounds made with SDL.

#include <SDL3/SDL.h>
#include <SDL3_image/SDL_image.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace kit {

// Collects SDL's log while it lives.
class LogLines {
public:
    std::vector<std::string> lines;

    LogLines()
    {
        SDL_GetLogOutputFunction(&previous, &previousData);
        SDL_SetLogOutputFunction([](void* self, int, SDL_LogPriority,
                                    const char* message) { static_cast<LogLines*>(self)->lines.emplace_back(message); },
                                 this);
    }
    ~LogLines() { SDL_SetLogOutputFunction(previous, previousData); }
    LogLines(const LogLines&) = delete;
    LogLines& operator=(const LogLines&) = delete;

private:
    SDL_LogOutputFunction previous = nullptr;
    void* previousData = nullptr;
};

// A fresh empty folder that is the working directory while it lives.
class ScratchFolder {
public:
    std::filesystem::path path;

    ScratchFolder()
    {
        static int serial = 0;
        path = std::filesystem::temp_directory_path() /
               ("nalvu-skin-kit-" + std::to_string(getpid()) + "-" + std::to_string(++serial));
        std::filesystem::remove_all(path);
        std::filesystem::create_directories(path);
        previous = std::filesystem::current_path();
        std::filesystem::current_path(path);
    }
    ~ScratchFolder()
    {
        std::error_code ec;
        std::filesystem::current_path(previous, ec);
        std::filesystem::remove_all(path, ec);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

private:
    std::filesystem::path previous;
};

inline void write(const std::filesystem::path& path, const std::string& bytes)
{
    if (path.has_parent_path()) {
        std::filesystem::create_directories(path.parent_path());
    }
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

inline std::string read(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline std::string saved(SDL_Surface* surface, bool (*save)(SDL_Surface*, SDL_IOStream*))
{
    std::string bytes;
    SDL_IOStream* io = SDL_IOFromDynamicMem();
    if (surface && io && save(surface, io)) {
        bytes.resize(static_cast<size_t>(SDL_GetIOSize(io)));
        SDL_SeekIO(io, 0, SDL_IO_SEEK_SET);
        SDL_ReadIO(io, &bytes[0], bytes.size());
    }
    SDL_CloseIO(io);
    SDL_DestroySurface(surface);
    return bytes;
}

// A w x h RGBA PNG of one colour, with its top-left pixel transparent
// unless `opaque`.
inline std::string png(int w, int h, uint32_t rgba = 0xC81E1EFF, bool opaque = false)
{
    SDL_Surface* surface = SDL_CreateSurface(w, h, SDL_PIXELFORMAT_RGBA8888);
    if (surface) {
        SDL_FillSurfaceRect(surface, nullptr, rgba);
        if (!opaque) {
            const SDL_Rect corner = {0, 0, 1, 1};
            SDL_FillSurfaceRect(surface, &corner, 0);
        }
    }
    return saved(surface, [](SDL_Surface* s, SDL_IOStream* io) { return IMG_SavePNG_IO(s, io, false); });
}

// A w x h BMP without alpha: white with a red square in the middle.
inline std::string bmp(int w, int h)
{
    SDL_Surface* surface = SDL_CreateSurface(w, h, SDL_PIXELFORMAT_RGB24);
    if (surface) {
        SDL_FillSurfaceRect(surface, nullptr, SDL_MapSurfaceRGB(surface, 255, 255, 255));
        const SDL_Rect middle = {w / 4, h / 4, w / 2, h / 2};
        SDL_FillSurfaceRect(surface, &middle, SDL_MapSurfaceRGB(surface, 200, 30, 30));
    }
    return saved(surface, [](SDL_Surface* s, SDL_IOStream* io) { return SDL_SaveBMP_IO(s, io, false); });
}

// A mono 8-bit PCM WAV of `samples` bytes at 8000 Hz.
inline std::string wav(uint32_t samples)
{
    const auto le = [](uint32_t v, int bytes) {
        std::string out;
        for (int k = 0; k < bytes; ++k) {
            out += char(v >> (8 * k));
        }
        return out;
    };
    return "RIFF" + le(36 + samples, 4) + "WAVEfmt " + le(16, 4) + le(1, 2) + le(1, 2) + le(8000, 4) + le(8000, 4) +
           le(1, 2) + le(8, 2) + "data" + le(samples, 4) + std::string(samples, '\x80');
}

} // namespace kit
