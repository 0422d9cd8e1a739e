/*
 * Picks a whole-number factor from the desktop's content scale and makes enlarged copies of
 * surfaces with it.
 */
#include "app/PixelScale.h"

#include <cmath>

int PixelScale::factorFor(float contentScale)
{
    // Also false for NaN.
    if (!(contentScale >= ENLARGE_FROM)) {
        return 1;
    }
    if (contentScale >= static_cast<float>(MAX_FACTOR)) {
        return MAX_FACTOR;
    }
    // Halves round away from zero: 1.5 gives 2, 2.4 gives 2, 2.5 gives 3.
    return static_cast<int>(std::lround(contentScale));
}

SdlSurfacePtr PixelScale::enlarge(SDL_Surface* surface) const
{
    if (factor <= 1 || !surface) {
        return nullptr;
    }
    return SdlSurfacePtr(SDL_ScaleSurface(surface, toScreen(surface->w), toScreen(surface->h), SDL_SCALEMODE_NEAREST));
}
