#include "platform/CloseWatch.h"

// X11 reports every close of the dog's window as SDL's close request.
CloseWatch::CloseWatch(SDL_Window* companion) : companion(companion) { }

CloseWatch::~CloseWatch() = default;

bool CloseWatch::endRequested() const
{
    return false;
}
