// nalvu_bench_baseline [--shape=x11|sdl|none] [--seconds=N] [--interval=MS]
//                      [--pace=sleep|deadline] [--only-changes] [--walk]
//
// The least a program can do to show an animated, shaped 120 x 112 frame the
// way the companion window does: in every pass drain the events, create a
// fresh streaming texture, set the window's position and size, shape it,
// clear, copy, present, destroy the texture, then sleep. It has no model, no
// menu, no sound and no tray, so what Nalvu costs above it is Nalvu's own.
//
//   --shape=x11     the window is cut with the program's own X11 layer, only
//                   when the frame changes (what Nalvu does on X11; default)
//   --shape=sdl     SDL_SetWindowShape with the frame in every pass
//   --shape=none    no shape at all
//   --interval=MS   a new frame (with a new outline) every MS ms (default 150)
//   --pace=sleep    sleep 25 ms after each pass (default)
//   --pace=deadline sleep until the next 25 ms tick, as Nalvu's clock does
//   --only-changes  send position and size only when they change (shows what
//                   re-sending unchanged values costs inside SDL)
//   --walk          move 3 pixels to the side in every pass, back and forth
//   --settings=none|hidden|open
//                   a second window like the settings window: none (default);
//                   hidden, with its own renderer and nothing drawn (as Nalvu
//                   with its menu closed); open, showing a 232 x 350 picture
//                   in every pass the way the open menu is shown (a fresh
//                   streaming texture, upload, clear, copy, present)
//   --no-blend      copy the settings picture without blending
//   --seconds=N     stop after N seconds (default: run until killed)
//
// At exit it prints the number of passes and the passes per second.

#include "app/PresentSurface.h"
#include "platform/SoftwareRendering.h"
#include "platform/WindowShape.h"

#include <SDL3/SDL.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

constexpr int FRAME_W = 120;
constexpr int FRAME_H = 112;
constexpr int FRAME_COUNT = 4;
constexpr int SETTINGS_W = 232;
constexpr int SETTINGS_H = 350;
constexpr Uint64 PASS_PERIOD = 25;

volatile std::sig_atomic_t stopRequested = 0;

void onSignal(int)
{
    stopRequested = 1;
}

struct Options {
    std::string shape = "x11";
    std::string pace = "sleep";
    double seconds = 0;
    Uint64 interval = 150;
    bool onlyChanges = false;
    bool walk = false;
    std::string settings = "none";
    bool blend = true;
};

bool parseOptions(int argc, char** argv, Options& o)
{
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        auto value = [&](const char* prefix) -> const char* {
            const size_t n = std::strlen(prefix);
            return a.compare(0, n, prefix) == 0 ? argv[i] + n : nullptr;
        };
        if (const char* v = value("--shape=")) {
            o.shape = v;
        } else if (const char* v = value("--pace=")) {
            o.pace = v;
        } else if (const char* v = value("--seconds=")) {
            o.seconds = std::atof(v);
        } else if (const char* v = value("--interval=")) {
            o.interval = static_cast<Uint64>(std::strtoull(v, nullptr, 10));
        } else if (a == "--only-changes") {
            o.onlyChanges = true;
        } else if (const char* v = value("--settings=")) {
            o.settings = v;
        } else if (a == "--no-blend") {
            o.blend = false;
        } else if (a == "--walk") {
            o.walk = true;
        } else {
            std::fprintf(stderr, "unknown option %s\n", argv[i]);
            return false;
        }
    }
    if (o.shape != "x11" && o.shape != "sdl" && o.shape != "none") {
        std::fprintf(stderr, "--shape must be x11, sdl or none\n");
        return false;
    }
    if (o.settings != "none" && o.settings != "hidden" && o.settings != "open") {
        std::fprintf(stderr, "--settings must be none, hidden or open\n");
        return false;
    }
    if (o.pace != "sleep" && o.pace != "deadline") {
        std::fprintf(stderr, "--pace must be sleep or deadline\n");
        return false;
    }
    return true;
}

// Frame i: an opaque brown ellipse whose width breathes from frame to frame,
// on transparent pixels, in the byte order the built-in frames load with.
SDL_Surface* makeFrame(int i)
{
    SDL_Surface* s = SDL_CreateSurface(FRAME_W, FRAME_H, SDL_PIXELFORMAT_ABGR8888);
    if (!s) {
        return nullptr;
    }
    SDL_ClearSurface(s, 0, 0, 0, 0);
    const float cx = FRAME_W / 2.0f;
    const float cy = FRAME_H / 2.0f;
    const float rx = 40.0f + 6.0f * static_cast<float>(i);
    const float ry = 38.0f;
    for (int y = 0; y < FRAME_H; ++y) {
        auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch);
        for (int x = 0; x < FRAME_W; ++x) {
            const float dx = (static_cast<float>(x) - cx) / rx;
            const float dy = (static_cast<float>(y) - cy) / ry;
            if (dx * dx + dy * dy <= 1.0f) {
                row[x] = SDL_MapSurfaceRGBA(s, 150, 100, 50, 255);
            }
        }
    }
    return s;
}

} // namespace

int main(int argc, char** argv)
{
    Options opt;
    if (!parseOptions(argc, argv, opt)) {
        return 2;
    }
    std::signal(SIGTERM, onSignal);
    std::signal(SIGINT, onSignal);

    // The same renderer as Nalvu's (and, like Nalvu, the environment can
    // choose another one).
    preferSoftwareRendering();
    if (!SDL_Init(SDL_INIT_VIDEO)) {
        std::fprintf(stderr, "SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    SDL_Window* window = SDL_CreateWindow("Nalvu baseline", 10, 10,
                                          SDL_WINDOW_TRANSPARENT | SDL_WINDOW_UTILITY | SDL_WINDOW_ALWAYS_ON_TOP |
                                              SDL_WINDOW_BORDERLESS);
    SDL_Renderer* renderer = window ? SDL_CreateRenderer(window, nullptr) : nullptr;
    if (!renderer) {
        std::fprintf(stderr, "window or renderer: %s\n", SDL_GetError());
        return 1;
    }
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 0);

    SDL_Window* settingsWindow = nullptr;
    SDL_Renderer* settingsRenderer = nullptr;
    SDL_Surface* picture = nullptr;
    if (opt.settings != "none") {
        settingsWindow = SDL_CreateWindow("Nalvu baseline settings", 10, 10, SDL_WINDOW_HIDDEN);
        settingsRenderer = settingsWindow ? SDL_CreateRenderer(settingsWindow, nullptr) : nullptr;
        picture = SDL_CreateSurface(SETTINGS_W, SETTINGS_H, SDL_PIXELFORMAT_ABGR8888);
        if (!settingsRenderer || !picture) {
            std::fprintf(stderr, "settings window: %s\n", SDL_GetError());
            return 1;
        }
        // Opaque, with some detail, as the menu's background is.
        for (int y = 0; y < SETTINGS_H; ++y) {
            auto* row = reinterpret_cast<Uint32*>(static_cast<Uint8*>(picture->pixels) + y * picture->pitch);
            for (int x = 0; x < SETTINGS_W; ++x) {
                row[x] = SDL_MapSurfaceRGBA(picture, static_cast<Uint8>(x), static_cast<Uint8>(y), 160, 255);
            }
        }
        if (opt.settings == "open") {
            SDL_SetWindowSize(settingsWindow, SETTINGS_W, SETTINGS_H);
        }
    }

    SDL_Surface* frames[FRAME_COUNT];
    for (int i = 0; i < FRAME_COUNT; ++i) {
        frames[i] = makeFrame(i);
        if (!frames[i]) {
            std::fprintf(stderr, "frame: %s\n", SDL_GetError());
            return 1;
        }
    }
    const bool x11 = opt.shape == "x11" && WindowShape::supported(window);
    if (opt.shape == "x11" && !x11) {
        std::fprintf(stderr, "not an X11 window: the frames are not shaped\n");
    }

    int x = 400;
    const int y = 300;
    int dx = 3;
    int sentX = -1, sentY = -1, sentW = -1, sentH = -1;
    SDL_Surface* shaped = nullptr;

    const Uint64 start = SDL_GetTicks();
    Uint64 deadline = start;
    Uint64 passes = 0;
    while (!stopRequested) {
        const Uint64 now = SDL_GetTicks();
        if (opt.seconds > 0 && static_cast<double>(now - start) >= opt.seconds * 1000.0) {
            break;
        }
        SDL_Event event;
        while (SDL_PollEvent(&event)) {
            if (event.type == SDL_EVENT_QUIT) {
                stopRequested = 1;
            }
        }
        SDL_Surface* frame = frames[opt.interval ? ((now - start) / opt.interval) % FRAME_COUNT : 0];
        if (opt.walk) {
            x += dx;
            if (x < 100 || x > 800) {
                dx = -dx;
            }
        }

        SDL_Texture* texture =
            SDL_CreateTexture(renderer, frame->format, SDL_TEXTUREACCESS_STREAMING, frame->w, frame->h);
        if (!texture) {
            std::fprintf(stderr, "texture: %s\n", SDL_GetError());
            return 1;
        }
        if (!opt.onlyChanges || x != sentX || y != sentY) {
            SDL_SetWindowPosition(window, x, y);
            sentX = x;
            sentY = y;
        }
        if (!opt.onlyChanges || frame->w != sentW || frame->h != sentH) {
            SDL_SetWindowSize(window, frame->w, frame->h);
            sentW = frame->w;
            sentH = frame->h;
        }
        if (x11) {
            if (frame != shaped && WindowShape::apply(window, frame)) {
                shaped = frame;
            }
        } else if (opt.shape == "sdl") {
            SDL_SetWindowShape(window, frame);
        }
        const SdlTexturePtr fresh(texture);
        presentSurface(renderer, fresh.get(), frame);

        if (opt.settings == "open") {
            SDL_Texture* menu = SDL_CreateTexture(settingsRenderer, picture->format, SDL_TEXTUREACCESS_STREAMING,
                                                  picture->w, picture->h);
            if (!menu) {
                std::fprintf(stderr, "texture: %s\n", SDL_GetError());
                return 1;
            }
            if (!opt.blend) {
                SDL_SetTextureBlendMode(menu, SDL_BLENDMODE_NONE);
            }
            SDL_UpdateTexture(menu, nullptr, picture->pixels, picture->pitch);
            SDL_RenderClear(settingsRenderer);
            SDL_RenderTexture(settingsRenderer, menu, nullptr, nullptr);
            SDL_RenderPresent(settingsRenderer);
            SDL_DestroyTexture(menu);
            SDL_ShowWindow(settingsWindow);
        } else if (settingsWindow) {
            SDL_HideWindow(settingsWindow);
        }
        ++passes;

        if (opt.pace == "deadline") {
            deadline += PASS_PERIOD;
            const Uint64 after = SDL_GetTicks();
            if (deadline + 150 < after) {
                deadline = after; // fallen far behind: start the rhythm again
            }
            SDL_Delay(static_cast<Uint32>(deadline > after ? deadline - after : 0));
        } else {
            SDL_Delay(static_cast<Uint32>(PASS_PERIOD));
        }
    }
    const double elapsed = static_cast<double>(SDL_GetTicks() - start) / 1000.0;
    std::printf("baseline: shape=%s settings=%s pace=%s passes=%llu passes/s=%.1f\n", opt.shape.c_str(),
                opt.settings.c_str(), opt.pace.c_str(), static_cast<unsigned long long>(passes),
                elapsed > 0 ? static_cast<double>(passes) / elapsed : 0.0);
    std::fflush(stdout);

    for (SDL_Surface* f : frames) {
        SDL_DestroySurface(f);
    }
    SDL_DestroySurface(picture);
    if (settingsRenderer) {
        SDL_DestroyRenderer(settingsRenderer);
    }
    if (settingsWindow) {
        SDL_DestroyWindow(settingsWindow);
    }
    SDL_DestroyRenderer(renderer);
    SDL_DestroyWindow(window);
    SDL_Quit();
    return 0;
}
