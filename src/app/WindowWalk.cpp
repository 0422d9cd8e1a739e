/*
 * Keeps the Pet's ground in step with the user's windows: switching on creates the follower, each
 * pass refreshes it and hands over the frames, and switching off takes back all the Pet was given.
 */
#include "app/WindowWalk.h"

#include <SDL3/SDL_log.h>

void WindowWalk::follow(Pet& pet, bool on, SDL_Window* companion, const PixelScale& scale)
{
    if (!on) {
        if (windows) {
            SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "Walking on the ground line only");
            windows.reset();
            ground.setWindows({});
            pet.windowGround = nullptr;
            pet.standingOn = 0;
        }
        return;
    }
    if (!windows) {
        SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "Walking on windows");
        windows = std::make_unique<UserWindows>(companion);
        // The Pet is given the address of a member, so this object must stay alive and unmoved
        // while walking is on.
        pet.windowGround = &ground;
    }
    // On false the ground keeps the windows it was last given.
    if (!windows->refresh()) {
        return;
    }
    // The Pet counts in its own pixels.
    std::vector<WindowGround::Window> list;
    list.reserve(windows->windows.size());
    for (const UserWindows::Window& window : windows->windows) {
        const SDL_Rect& r = window.frame;
        list.push_back({window.id,
                        {scale.toModel(static_cast<float>(r.x)), scale.toModel(static_cast<float>(r.y)),
                         scale.toModel(static_cast<float>(r.w)), scale.toModel(static_cast<float>(r.h))}});
    }
    ground.setWindows(std::move(list));
}
