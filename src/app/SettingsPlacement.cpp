/*
 * Tries four spots around the dog, shifts each one into the usable area and keeps the first that
 * covers none of the dog, or else the one covering least. The arithmetic is done on the outer
 * rectangle, frame included, and converted back at the end.
 */
#include "app/SettingsPlacement.h"

#include <cstdint>

namespace {

// Moves `outer` into `area` as far as it fits; a rectangle larger than the
// area keeps its top-left corner on it.
void keepInside(SDL_Rect& outer, const SDL_Rect& area)
{
    // The far edge is corrected before the near one, so the near edge wins when the rectangle is
    // too large.
    if (outer.x + outer.w > area.x + area.w) {
        outer.x = area.x + area.w - outer.w;
    }
    if (outer.x < area.x) {
        outer.x = area.x;
    }
    if (outer.y + outer.h > area.y + area.h) {
        outer.y = area.y + area.h - outer.h;
    }
    if (outer.y < area.y) {
        outer.y = area.y;
    }
}

int64_t overlap(const SDL_Rect& a, const SDL_Rect& b)
{
    SDL_Rect common;
    if (!SDL_GetRectIntersection(&a, &b, &common)) {
        return 0;
    }
    return static_cast<int64_t>(common.w) * common.h;
}

} // namespace

SDL_Point SettingsPlacement::place(int w, int h) const
{
    const int outerW = frame.left + w + frame.right;
    const int outerH = frame.top + h + frame.bottom;
    const int besideY = area.y + (area.h - outerH) / 2;
    const int overX = dog.x + dog.w / 2 - outerW / 2;
    // With the dog at x 1500, a gap of 10 and an outer width of 400, this starts at 1090.
    const SDL_Point left{dog.x - gap - outerW, besideY};
    const SDL_Point right{dog.x + dog.w + gap, besideY};
    const SDL_Point above{overX, dog.y - gap - outerH};
    const SDL_Point below{overX, dog.y + dog.h + gap};
    // The side with more room first.
    const bool dogOnTheRight = dog.x + dog.w / 2 >= area.x + area.w / 2;
    const SDL_Point candidates[] = {dogOnTheRight ? left : right, dogOnTheRight ? right : left, above, below};

    SDL_Rect best{};
    int64_t bestCover = -1;
    for (const SDL_Point& corner : candidates) {
        SDL_Rect outer{corner.x, corner.y, outerW, outerH};
        keepInside(outer, area);
        const int64_t cover = overlap(outer, dog);
        // Strictly less, so on a tie the earlier candidate stays.
        if (bestCover < 0 || cover < bestCover) {
            best = outer;
            bestCover = cover;
        }
        if (cover == 0) {
            break;
        }
    }
    // Steps inward past the frame, from the outer corner to the window's own.
    return SDL_Point{best.x + frame.left, best.y + frame.top};
}
