/*
 * Blits child images onto one surface and hands pointer events down to the children. Each
 * getSurface call composes again, so a child's redraw shows without any notice to the frame.
 * Children are drawn in list order, later ones over earlier ones.
 */
#include "ui/Frame.h"

#include "ui/WidgetSurface.h"

namespace {

constexpr Uint8 BLANK_BYTE = 0xFF; // an empty frame is opaque white

} // namespace

Frame::Frame(SDL_Rect r) : Item(r), ownSurface(createWidgetSurface(r.w, r.h))
{
    setSurface(ownSurface.get());
    compose();
    fillSurfaceBytes(ownSurface.get(), BLANK_BYTE);
}

SDL_Surface* Frame::getSurface()
{
    compose();
    return surface;
}

void Frame::compose()
{
    if (!surface) {
        return;
    }
    for (const auto& item : children) {
        SDL_Surface* image = item->getSurface();
        if (!image) {
            continue;
        }
        const SDL_Rect r = item->rect;
        SDL_Rect from = {0, 0, r.w, r.h};
        SDL_Rect to = {r.x, r.y, 0, 0};
        if (r.x < 0) {
            // For a child at x = -30 the copy starts at its column 30 and lands on column 0; SDL
            // cuts the source width to what the image has left.
            from.x = -r.x;
            to.x = 0;
        }
        if (r.y < 0) {
            from.y = -r.y;
            to.y = 0;
        }
        SDL_BlitSurface(image, &from, surface, &to);
    }
}

bool Frame::mouseDown(int x, int y)
{
    for (const auto& item : children) {
        // With the frame at x = 100, a press at 130 reaches the children as 30.
        item->mouseDown(x - rect.x, y - rect.y);
    }
    return false;
}

void Frame::mouseUp(int x, int y)
{
    for (const auto& item : children) {
        item->mouseUp(x - rect.x, y - rect.y);
    }
}

void Frame::mouseMove(int x, int y)
{
    for (const auto& item : children) {
        item->mouseMove(x - rect.x, y - rect.y);
    }
}

Item* Frame::child(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= children.size()) {
        return nullptr;
    }
    return children[static_cast<size_t>(index)].get();
}
