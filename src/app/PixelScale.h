#pragma once

#include "sdl/SdlPtr.h"

#include <SDL3/SDL_surface.h>

// How many screen pixels one pixel of the dog and of the menu takes. The
// art is drawn for a screen of ordinary density; on a dense one (the
// desktop asks for 150 % or more) every pixel becomes a whole square of
// screen pixels, so the pixel art stays sharp. The dog's model keeps its
// own pixels: its position, bounds and steps are counted in them, and only
// what reaches the screen is multiplied, so the dog crosses the screen at
// the same apparent speed at any scale.
class PixelScale {
public:
    // From which of the desktop's content scales on the art is enlarged.
    static constexpr float ENLARGE_FROM = 1.5f;
    // Beyond this the desktop is taken to report nonsense.
    static constexpr int MAX_FACTOR = 8;

    // The whole factor for the desktop's content scale: 1 below 1.5, the
    // nearest whole number from there on.
    static int factorFor(float contentScale);

    int factor = 1;

    int toScreen(int model) const { return model * factor; }
    // A screen length or position in the model's pixels, truncated toward
    // zero as the model's own conversions are.
    int toModel(float screen) const { return static_cast<int>(screen / static_cast<float>(factor)); }

    // `surface` enlarged by the factor, nearest neighbour, in its own pixel
    // format; null when the factor is 1 (use the surface itself) or the copy
    // cannot be made.
    SdlSurfacePtr enlarge(SDL_Surface* surface) const;
};
