#include "app/PetHome.h"

#include "pet/Pet.h"

namespace {

bool sameRect(const SDL_Rect& a, const SDL_Rect& b)
{
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

} // namespace

void PetHome::settle(Pet& pet, const DisplayLayout::Display& display)
{
    id = display.id;
    bounds = display.bounds;
    pet.screenX = bounds.x;
    pet.screenY = bounds.y;
    pet.screenWidth = bounds.w;
    pet.screenHeight = bounds.h;
}

bool PetHome::start(Pet& pet, const DisplayLayout& layout)
{
    const DisplayLayout::Display* display = layout.primaryDisplay();
    if (!display) {
        return false;
    }
    settle(pet, *display);
    pet.x = bounds.x + bounds.w / 2;
    pet.y = bounds.y + bounds.h / 2;
    return true;
}

void PetHome::dropped(Pet& pet, const DisplayLayout& layout, int x, int y)
{
    const DisplayLayout::Display* display = layout.holding(x, y);
    if (!display) {
        display = layout.nearest(x, y);
    }
    if (display) {
        settle(pet, *display);
    }
}

bool PetHome::follow(Pet& pet, const DisplayLayout& layout, bool dragging)
{
    const DisplayLayout::Display* display = layout.find(id);
    if (display && sameRect(display->bounds, bounds)) {
        return false;
    }
    if (display) {
        // Its display moved on the desktop: the dog moves with it, and so
        // do the old bounds it is fitted from, or its height above the old
        // ground line would count the move a second time.
        if (!dragging) {
            const int dx = display->bounds.x - bounds.x;
            const int dy = display->bounds.y - bounds.y;
            pet.x += dx;
            pet.y += dy;
            pet.screenX += dx;
            pet.screenY += dy;
        }
    } else {
        // Its display is gone: onto the one nearest to where the dog is.
        const SDL_Surface* frame = pet.currentFrame();
        display = layout.nearest(pet.x + (frame ? frame->w / 2 : 0), pet.y + (frame ? frame->h / 2 : 0));
        if (!display) {
            return false; // no display at all for now: wait for the next
        }
    }
    id = display->id;
    bounds = display->bounds;
    pet.fitToScreen(bounds.x, bounds.y, bounds.w, bounds.h, dragging);
    return true;
}
