/*
 * Writes mapped colours straight into a surface's pixels. The constructor fetches the pixel format
 * and takes the lock if the surface needs one; the destructor gives it back, so a painter should
 * go out of scope before its surface is blitted. The looks are built from put and fillRect, which
 * do the clipping and write nothing unless ready() holds. Pixels are written as Uint32, so the
 * surface must use four bytes per pixel.
 */
#include "ui/Painter.h"

#include <algorithm>

Painter::Painter(SDL_Surface* target) : surface(target), details(nullptr), locked(false)
{
    if (!surface) {
        return;
    }
    details = SDL_GetPixelFormatDetails(surface->format);
    if (SDL_MUSTLOCK(surface)) {
        // Records whether this painter's own lock succeeded, so the destructor never unlocks
        // without one.
        locked = SDL_LockSurface(surface);
    }
}

Painter::~Painter()
{
    if (locked) {
        SDL_UnlockSurface(surface);
    }
}

bool Painter::ready() const
{
    return surface && surface->pixels && details && surface->w > 0 && surface->h > 0;
}

int Painter::width() const
{
    return surface ? surface->w : 0;
}

int Painter::height() const
{
    return surface ? surface->h : 0;
}

Uint32 Painter::rgb(Uint8 r, Uint8 g, Uint8 b) const
{
    return details ? SDL_MapRGB(details, nullptr, r, g, b) : 0;
}

Uint32 Painter::rgba(Uint8 r, Uint8 g, Uint8 b, Uint8 a) const
{
    return details ? SDL_MapRGBA(details, nullptr, r, g, b, a) : 0;
}

void Painter::put(int x, int y, Uint32 pixel)
{
    if (!ready() || x < 0 || y < 0 || x >= surface->w || y >= surface->h) {
        return;
    }
    // pitch counts bytes, padding included, so the row is found before the cast to pixels.
    Uint8* row = static_cast<Uint8*>(surface->pixels) + static_cast<size_t>(y) * surface->pitch;
    reinterpret_cast<Uint32*>(row)[x] = pixel;
}

void Painter::fill(Uint32 pixel)
{
    fillRect(0, 0, width(), height(), pixel);
}

void Painter::fillRect(int x, int y, int w, int h, Uint32 pixel)
{
    if (!ready() || w <= 0 || h <= 0) {
        return;
    }
    // 64-bit ends, so rects reaching past INT_MAX still clip correctly.
    const long long x0 = std::max<long long>(x, 0);
    const long long y0 = std::max<long long>(y, 0);
    // x = -5 with w = 10 fills columns 0 to 4.
    const long long x1 = std::min<long long>(static_cast<long long>(x) + w, surface->w);
    const long long y1 = std::min<long long>(static_cast<long long>(y) + h, surface->h);
    for (long long row = y0; row < y1; ++row) {
        Uint32* line = reinterpret_cast<Uint32*>(static_cast<Uint8*>(surface->pixels) + row * surface->pitch);
        // A rect wholly right of the surface has x0 beyond x1; the max makes the range empty
        // instead of reversed.
        std::fill(line + x0, line + std::max(x0, x1), pixel);
    }
}

void Painter::outline(Uint32 pixel)
{
    const int w = width();
    const int h = height();
    fillRect(0, 0, w, 1, pixel);
    fillRect(0, h - 1, w, 1, pixel);
    fillRect(0, 0, 1, h, pixel);
    fillRect(w - 1, 0, 1, h, pixel);
}

void Painter::framedBox(Uint32 border, Uint32 inside)
{
    // The fill covers the edge as well, so the ring must come after it.
    fill(inside);
    outline(border);
}

void Painter::bevel(Uint32 outlinePixel, Uint32 topLeft, Uint32 bottomRight, Uint32 faceEven, Uint32 faceOdd)
{
    if (!ready()) {
        return;
    }
    const int w = width();
    const int h = height();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            Uint32 pixel;
            if (y == 0 || x == 0 || y == h - 1 || x == w - 1) {
                pixel = outlinePixel;
            } else if (x == 1 || y == 1) {
                pixel = topLeft;
            } else if (y == h - 2 || x == w - 2) {
                pixel = bottomRight;
            } else {
                pixel = ((x + y) % 2 != 0) ? faceOdd : faceEven;
            }
            put(x, y, pixel);
        }
    }
}

void Painter::sunkenBox(float size, float edge, const SunkenBox& c, bool (*onMark)(float, float, float))
{
    if (!ready()) {
        return;
    }
    const int w = width();
    const int h = height();
    for (int y = 0; y < h; ++y) {
        const float fy = static_cast<float>(y);
        for (int x = 0; x < w; ++x) {
            const float fx = static_cast<float>(x);
            Uint32 pixel;
            // The tests run from the outside in and the mark comes last, so it cannot cover the
            // edge. With size 13 and edge 1.5, rows 0 and 1 are shadow, row 2 is deepShadow and
            // rows from 12 on are light.
            if (fx >= size) {
                pixel = c.outside;
            } else if (fy >= size - edge) {
                pixel = c.light;
            } else if (fx >= size - edge) {
                pixel = c.light;
            } else if (fy < edge || fx < edge) {
                pixel = c.shadow;
            } else if (fy < 2 * edge || fx < 2 * edge) {
                pixel = c.deepShadow;
            } else if (onMark && onMark(fx, fy, edge)) {
                pixel = c.mark;
            } else {
                pixel = c.inside;
            }
            put(x, y, pixel);
        }
    }
}

void Painter::downArrow(int left, int top, int rows, Uint32 pixel)
{
    for (int k = 0; k < rows; ++k) {
        // With left 10 and 4 rows, row 0 spans columns 10 to 17 and row 3 spans 13 to 14.
        const int from = left + k;
        const int to = left + 2 * rows - 1 - k;
        fillRect(from, top + k, to - from + 1, 1, pixel);
    }
}
