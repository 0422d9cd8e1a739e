#include "platform/PressCatcher.h"

// On Windows the dog's window keeps what it does: only presses on its
// current shape reach it.

struct PressCatcher::Native { };

PressCatcher::PressCatcher(SDL_Window*) { }

PressCatcher::~PressCatcher() = default;

void PressCatcher::arm(const SeenOutline&, Uint64) { }

void PressCatcher::tend(Uint64) { }

bool PressCatcher::next(SDL_Event&)
{
    return false;
}

bool PressCatcher::armed() const
{
    return false;
}
