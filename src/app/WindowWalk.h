#pragma once

#include "app/PixelScale.h"
#include "pet/Pet.h"
#include "pet/WindowGround.h"
#include "platform/UserWindows.h"

#include <SDL3/SDL_video.h>

#include <memory>

// Walking on windows in the main loop: while the switch is on, the user's
// windows are followed and given to the Pet as ground; while it is off the
// Pet has the ground line alone and nothing of the windows is looked at.
class WindowWalk {
public:
    // Once a pass, before the Pet's update.
    void follow(Pet& pet, bool on, SDL_Window* companion, const PixelScale& scale);

    std::unique_ptr<UserWindows> windows; // while on
    WindowGround ground;
};
