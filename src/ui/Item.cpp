/*
 * Supplies the neutral behaviour that widgets override: presses are refused, other pointer events
 * do nothing, and getSurface hands back the image last set, null until then.
 */
#include "ui/Item.h"

Item::Item(SDL_Rect r) : surface(nullptr), rect(r) { }

Item::~Item() = default;

SDL_Surface* Item::getSurface()
{
    return surface;
}

bool Item::mouseDown(int, int)
{
    return false;
}

void Item::mouseUp(int, int) { }
void Item::mouseMove(int, int) { }
void Item::mouseButtonDown(int, int, int) { }
void Item::mouseButtonUp(int, int, int) { }

void Item::setSurface(SDL_Surface* s)
{
    surface = s;
}

SDL_Rect* Item::getRect()
{
    return &rect;
}

void Item::setRect(SDL_Rect r)
{
    rect = r;
}

void Item::setKey(const std::string& k)
{
    key = k;
}

std::string Item::getKey() const
{
    return key;
}

// With rect.x = 10 and rect.w = 5, columns 11 to 14 count.
bool Item::hitTest(int x, int y) const
{
    // 64-bit sums: a rect near the int limits must not wrap around.
    return rect.x < x && static_cast<long long>(x) < static_cast<long long>(rect.x) + rect.w && rect.y < y &&
           static_cast<long long>(y) < static_cast<long long>(rect.y) + rect.h;
}
