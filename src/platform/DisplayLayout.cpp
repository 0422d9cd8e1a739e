/*
 * Answers which display a desktop point belongs to and which one counts as home, by searching the
 * `displays` vector from the front. Each result points into that vector, so it must not be kept
 * once the vector is changed. Where displays overlap or tie, the one listed first wins.
 */
#include "platform/DisplayLayout.h"

#include <cstdint>

namespace {

// How far (x, y) lies outside `r`, squared; 0 inside.
int64_t distanceSquared(const SDL_Rect& r, int x, int y)
{
    const int64_t left = r.x;
    const int64_t top = r.y;
    // The last column inside: with x 0 and w 1920 it is 1919, so a point at x 1920 is 1 away, not
    // 0. Summing in 64 bits keeps large coordinates from overflowing.
    const int64_t right = left + r.w - 1;
    const int64_t bottom = top + r.h - 1;
    const int64_t dx = x < left ? left - x : (x > right ? x - right : 0);
    const int64_t dy = y < top ? top - y : (y > bottom ? y - bottom : 0);
    return dx * dx + dy * dy;
}

} // namespace

const DisplayLayout::Display* DisplayLayout::holding(int x, int y) const
{
    const SDL_Point point{x, y};
    for (const Display& display : displays) {
        if (SDL_PointInRect(&point, &display.bounds)) {
            return &display;
        }
    }
    return nullptr;
}

const DisplayLayout::Display* DisplayLayout::nearest(int x, int y) const
{
    const Display* best = nullptr;
    int64_t bestDistance = 0;
    for (const Display& display : displays) {
        const int64_t distance = distanceSquared(display.bounds, x, y);
        // The first display is taken at whatever distance.
        if (!best || distance < bestDistance) {
            best = &display;
            bestDistance = distance;
        }
    }
    return best;
}

const DisplayLayout::Display* DisplayLayout::find(SDL_DisplayID id) const
{
    for (const Display& display : displays) {
        if (display.id == id) {
            return &display;
        }
    }
    return nullptr;
}

const DisplayLayout::Display* DisplayLayout::primaryDisplay() const
{
    if (const Display* display = find(primary)) {
        return display;
    }
    return displays.empty() ? nullptr : &displays.front();
}
