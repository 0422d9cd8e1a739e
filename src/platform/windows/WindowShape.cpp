#include "platform/WindowShape.h"

// On Windows SDL_SetWindowShape does the shaping: this backend adds nothing
// of its own.

bool WindowShape::supported(SDL_Window*)
{
    return false;
}

bool WindowShape::apply(SDL_Window*, SDL_Surface*, bool)
{
    return false;
}
