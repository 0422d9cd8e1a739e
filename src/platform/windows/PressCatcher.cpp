#include "platform/PressCatcher.h"

// On Windows the dog's window region widens to what the user saw (see
// CompanionView): its presses reach the window itself, and the catcher has
// nothing of its own to do.

struct PressCatcher::Native { };

PressCatcher::PressCatcher(SDL_Window*, bool) { }

PressCatcher::~PressCatcher() = default;

void PressCatcher::arm(const SeenOutline&, Uint64) { }

void PressCatcher::tend(Uint64) { }

bool PressCatcher::next(SDL_Event&)
{
    return false;
}

bool PressCatcher::widensDog() const
{
    return true;
}
