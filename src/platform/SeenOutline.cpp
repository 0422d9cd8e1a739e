/*
 * Keeps a mask of opaque pixels for each frame added, with its place and scale on the desktop. A
 * query maps the desktop point back to a pixel of each mask in turn, and one opaque hit is enough.
 * Widening a shape runs that query for its transparent pixels within the bounds of all the masks.
 */
#include "platform/SeenOutline.h"

#include "sdl/SdlPtr.h"

#include <cstddef>
#include <cstdint>

namespace {

bool pictureHolds(const SeenOutline::Picture& picture, int px, int py)
{
    // In 64 bits: a point far away must not wrap round into the frame.
    const int64_t dx = static_cast<int64_t>(px) - picture.x;
    const int64_t dy = static_cast<int64_t>(py) - picture.y;
    // Must come before the division, which rounds toward zero: with factor 3, a dx of -2 would
    // become column 0 and count as inside.
    if (dx < 0 || dy < 0) {
        return false;
    }
    // With the picture at x 100 and factor 2, the point x 105 gives dx 5 and column 2.
    const int64_t column = dx / picture.factor;
    const int64_t row = dy / picture.factor;
    if (column >= picture.w || row >= picture.h) {
        return false;
    }
    return picture.opaque[static_cast<size_t>(row * picture.w + column)];
}

} // namespace

void SeenOutline::add(const SDL_Surface* frame, int x, int y, int factor)
{
    if (!frame) {
        return;
    }
    // Converting resolves colour keys and indexed formats to plain alpha; it
    // only reads the frame.
    const SdlSurfacePtr rgba(SDL_ConvertSurface(const_cast<SDL_Surface*>(frame), SDL_PIXELFORMAT_RGBA32));
    if (!rgba) {
        return;
    }
    Picture picture;
    picture.x = x;
    picture.y = y;
    picture.w = rgba->w;
    picture.h = rgba->h;
    // pictureHolds() divides by the factor, so it must never be 0.
    picture.factor = factor > 0 ? factor : 1;
    picture.opaque.resize(static_cast<size_t>(rgba->w) * static_cast<size_t>(rgba->h));
    for (int row = 0; row < rgba->h; ++row) {
        // Rows lie `pitch` bytes apart, which may be more than w * 4.
        const auto* pixel = static_cast<const Uint8*>(rgba->pixels) + static_cast<size_t>(row) * rgba->pitch;
        for (int column = 0; column < rgba->w; ++column) {
            // RGBA32 stores the bytes as R, G, B, A on every machine, so alpha is at offset 3.
            picture.opaque[static_cast<size_t>(row) * rgba->w + column] = pixel[column * 4 + 3] != 0;
        }
    }
    pictures.push_back(std::move(picture));
}

bool SeenOutline::holds(int px, int py) const
{
    for (const Picture& picture : pictures) {
        if (pictureHolds(picture, px, py)) {
            return true;
        }
    }
    return false;
}

SDL_Rect SeenOutline::bounds() const
{
    SDL_Rect all{0, 0, 0, 0};
    for (const Picture& picture : pictures) {
        const SDL_Rect shown{picture.x, picture.y, picture.w * picture.factor, picture.h * picture.factor};
        if (SDL_RectEmpty(&all)) {
            all = shown;
        } else {
            SDL_GetRectUnion(&all, &shown, &all);
        }
    }
    return all;
}

SdlSurfacePtr SeenOutline::widen(const SDL_Surface* shape, int x, int y) const
{
    if (!shape) {
        return nullptr;
    }
    SdlSurfacePtr widened(SDL_ConvertSurface(const_cast<SDL_Surface*>(shape), SDL_PIXELFORMAT_RGBA32));
    if (!widened) {
        return nullptr;
    }
    // Only the rows and columns the outline can reach are looked at.
    const SDL_Rect window{x, y, widened->w, widened->h};
    const SDL_Rect all = bounds();
    SDL_Rect overlap;
    // Also the way out when no picture was added, as the bounds are empty then.
    if (!SDL_GetRectIntersection(&window, &all, &overlap)) {
        return widened;
    }
    for (int py = overlap.y; py < overlap.y + overlap.h; ++py) {
        // `py` counts desktop rows: with the window at y 200, row 203 is the surface's row 3.
        auto* row = static_cast<Uint8*>(widened->pixels) + static_cast<size_t>(py - y) * widened->pitch;
        for (int px = overlap.x; px < overlap.x + overlap.w; ++px) {
            Uint8* alpha = row + static_cast<size_t>(px - x) * 4 + 3;
            // The cheap alpha test goes first, so holds() runs for fully transparent pixels only;
            // partly transparent ones keep their alpha.
            if (*alpha == 0 && holds(px, py)) {
                *alpha = SDL_ALPHA_OPAQUE;
            }
        }
    }
    return widened;
}
