/*
 * Turns a pointer drag into a value and draws the thumb that shows it. A press stores the distance
 * between pointer and thumb; each later move or release subtracts it, then sets the value, redraws
 * and calls back in that order, so the owner is told once value and image agree. The thumb's place
 * is not stored but worked out from currentValue whenever it is needed.
 */
#include "ui/Scrollbar.h"

#include <algorithm>

#include "ui/Painter.h"
#include "ui/WidgetSurface.h"

#include <climits>

namespace {

constexpr int THUMB_LENGTH = 18;

int clampToInt(long long v)
{
    return v < INT_MIN ? INT_MIN : (v > INT_MAX ? INT_MAX : static_cast<int>(v));
}

} // namespace

Scrollbar::Scrollbar(int lowest, int highest, int v, SDL_Rect r)
    : Item(r), vertical(r.h > r.w), minimum(lowest), maximum(highest), currentValue(v), thumbLength(THUMB_LENGTH),
      trackOffset(0), tracking(false), onChange(nullptr), userData(nullptr), ownSurface(createWidgetSurface(r.w, r.h))
{
    setSurface(ownSurface.get());
    draw();
}

int Scrollbar::value() const
{
    return currentValue;
}

int Scrollbar::length() const
{
    return vertical ? rect.h : rect.w;
}

int Scrollbar::along(int x, int y) const
{
    return vertical ? y : x;
}

int Scrollbar::thumbPosition() const
{
    // 64-bit: long lists make the product overflow 32 bits.
    const long long travel = static_cast<long long>(length()) - thumbLength;
    const long long range = static_cast<long long>(maximum) - minimum;
    if (travel <= 0 || range <= 0) {
        return 0;
    }
    // A bar of 100 with a thumb of 18 has 82 of travel, so value 5 in 0 to 10 gives 82 * 5 / 10 =
    // 41.
    return clampToInt(travel * (static_cast<long long>(currentValue) - minimum) / range);
}

void Scrollbar::setFromPosition(int p)
{
    const long long travel = static_cast<long long>(length()) - thumbLength;
    const long long range = static_cast<long long>(maximum) - minimum;
    if (range <= 0) {
        currentValue = minimum;
        return;
    }
    if (travel <= 0) {
        return; // the thumb cannot move, so the value stays
    }
    // Goes the other way from thumbPosition: with 82 of travel and a range of 0 to 10, position 51
    // gives 510 / 82 = 6.
    long long v = minimum + range * p / travel;
    if (v < minimum) {
        v = minimum;
    }
    if (v > maximum) {
        v = maximum;
    }
    currentValue = static_cast<int>(v);
}

void Scrollbar::setOnChange(ScrollCallback callback, void* data)
{
    onChange = callback;
    userData = data;
}

void Scrollbar::setValue(int v)
{
    // With maximum below minimum this yields minimum.
    currentValue = std::max(minimum, std::min(v, std::max(minimum, maximum)));
    draw();
}

void Scrollbar::draw()
{
    Painter p(ownSurface.get());
    const Uint32 black = p.rgb(0, 0, 0);
    p.framedBox(black, p.rgb(255, 255, 255));
    // The thumb covers the coordinates strictly between p and p + thumbLength.
    const int from = clampToInt(static_cast<long long>(thumbPosition()) + 1);
    // Position 41 and length 18 fill 42 to 58.
    const int span = thumbLength - 1;
    if (vertical) {
        p.fillRect(0, from, rect.w, span, black);
    } else {
        p.fillRect(from, 0, span, rect.h, black);
    }
}

bool Scrollbar::mouseDown(int x, int y)
{
    if (!hitTest(x, y)) {
        return false;
    }
    // The press itself leaves the value alone. Coordinates are the parent's, so the offset also
    // holds the bar's origin: a bar at 20, its thumb at 41 and a press at 70 give 29.
    trackOffset = clampToInt(static_cast<long long>(along(x, y)) - thumbPosition());
    tracking = true;
    return true;
}

void Scrollbar::follow(int x, int y)
{
    setFromPosition(clampToInt(static_cast<long long>(along(x, y)) - trackOffset));
    draw();
    if (onChange) {
        onChange(userData);
    }
}

void Scrollbar::mouseMove(int x, int y)
{
    // There is no hit test here, so a drag goes on when the pointer leaves the bar.
    if (tracking) {
        follow(x, y);
    }
}

void Scrollbar::mouseUp(int x, int y)
{
    if (tracking) {
        follow(x, y);
    }
    tracking = false;
}
