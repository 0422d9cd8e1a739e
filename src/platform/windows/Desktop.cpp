#include "platform/Desktop.h"

#include <SDL3/SDL_hints.h>
#include <SDL3/SDL_log.h>

// Windows: SDL's own calls place, shape and stack the companion window; the
// backend keeps nothing between calls.
struct Desktop::Native { };

Desktop::Desktop() : native(std::make_unique<Native>()) { }

Desktop::~Desktop() = default;

void Desktop::prepare() { }

void Desktop::detect()
{
    const char* name = SDL_GetCurrentVideoDriver();
    driver = name ? name : "";
    SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "Video driver: %s", name ? name : "none");
}

SDL_Window* Desktop::createCompanionWindow(const char* title, int w, int h, SDL_WindowFlags flags)
{
    // Hidden until the first frame is placed: SDL would otherwise end the
    // program when the first pass rebuilds the tray (after loading the saved
    // skin), as it quits when a tray goes while no window shows. Nothing here
    // ever wants that: the program ends through its menu, tray or a signal.
    SDL_SetHint(SDL_HINT_QUIT_ON_LAST_WINDOW_CLOSE, "0");
    return SDL_CreateWindow(title, w, h, flags | SDL_WINDOW_HIDDEN);
}

SDL_Renderer* Desktop::createCompanionRenderer(SDL_Window* window)
{
    return SDL_CreateRenderer(window, nullptr);
}

void Desktop::showCompanion(SDL_Window* window)
{
    SDL_ShowWindow(window);
}

void Desktop::flush(SDL_Window*) const { }

void Desktop::tend(SDL_Window* window, bool onTop)
{
    // SDL asks the window manager only on a change.
    SDL_SetWindowAlwaysOnTop(window, onTop);
}
