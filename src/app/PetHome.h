#pragma once

#include "platform/DisplayLayout.h"

#include <SDL3/SDL_rect.h>
#include <SDL3/SDL_video.h>

class Pet;

// The display the dog lives on, and the Pet's motion bounds taken from it
// (its left and right edges and, 150 pixels above its bottom, the ground
// line). The dog starts in the middle of the primary display; a drop makes
// the display under the pointer its home; when the displays change it stays
// on its home display wherever that now lies, or is brought onto the
// remaining display nearest to it. With one display at the desktop's origin
// the bounds are that display's size, as they always were.
class PetHome {
public:
    SDL_DisplayID id = 0; // 0: no home yet
    SDL_Rect bounds{};    // the home display's area as last applied

    // Puts the Pet at the middle of the primary display, which becomes its
    // home; false (nothing changed) when there is no display.
    bool start(Pet& pet, const DisplayLayout& layout);
    // The Pet was let go with the pointer at the desktop point (x, y): the
    // display there (or nearest to it) becomes its home and gives its bounds.
    // The Pet is not moved: the edge rules and the fall bring it inside.
    void dropped(Pet& pet, const DisplayLayout& layout, int x, int y);
    // The displays changed: true when the Pet's bounds changed with them
    // (the Pet is then brought inside the new ones; while it is dragged
    // only the bounds change).
    bool follow(Pet& pet, const DisplayLayout& layout, bool dragging);

private:
    void settle(Pet& pet, const DisplayLayout::Display& display);
};
