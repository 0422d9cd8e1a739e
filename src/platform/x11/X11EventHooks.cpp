#include "platform/x11/X11EventHooks.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace {

// Only the main thread, which pumps SDL's events, adds, removes and runs them.
std::vector<std::pair<SDL_X11EventHook, void*>>& hooks()
{
    static std::vector<std::pair<SDL_X11EventHook, void*>> list;
    return list;
}

bool SDLCALL runHooks(void*, XEvent* event)
{
    // A copy: a hook may remove itself while it runs.
    const std::vector<std::pair<SDL_X11EventHook, void*>> now = hooks();
    for (const auto& [hook, data] : now) {
        if (!hook(data, event)) {
            return false;
        }
    }
    return true;
}

} // namespace

void X11EventHooks::add(SDL_X11EventHook hook, void* data)
{
    auto& list = hooks();
    if (std::find(list.begin(), list.end(), std::make_pair(hook, data)) == list.end()) {
        list.emplace_back(hook, data);
    }
    SDL_SetX11EventHook(runHooks, nullptr);
}

void X11EventHooks::remove(SDL_X11EventHook hook, void* data)
{
    auto& list = hooks();
    list.erase(std::remove(list.begin(), list.end(), std::make_pair(hook, data)), list.end());
    if (list.empty()) {
        SDL_SetX11EventHook(nullptr, nullptr);
    }
}
