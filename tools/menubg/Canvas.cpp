/*
 * Paints on one RGBA surface in software. Rectangles, gradients, outlines and distance-function
 * shapes all end in blend(), which clips to the surface and mixes one pixel by its coverage; text
 * and pictures are blitted by SDL instead. The constructor leaves `surface` null when it cannot be
 * created, and blend() does not test for that, so a caller must check it before drawing.
 */
#include "Canvas.h"

#include <algorithm>
#include <cmath>

Canvas::Canvas(int w, int h)
{
    // RGBA32 means the bytes R, G, B, A in memory order on every platform, which blend() relies on
    // when it indexes them.
    surface = SDL_CreateSurface(w, h, SDL_PIXELFORMAT_RGBA32);
    if (surface) {
        SDL_FillSurfaceRect(surface, nullptr, SDL_MapSurfaceRGBA(surface, 255, 255, 255, 255));
    }
}

Canvas::~Canvas()
{
    SDL_DestroySurface(surface);
}

void Canvas::blend(int x, int y, Rgb c, float coverage)
{
    // Clipping here lets callers pass shapes that hang over the border.
    if (x < 0 || y < 0 || x >= surface->w || y >= surface->h || coverage <= 0.0f) {
        return;
    }
    const float a = std::min(coverage, 1.0f);
    Uint8* p = static_cast<Uint8*>(surface->pixels) + y * surface->pitch + x * 4;
    // Moves each channel towards the colour by `a`: black at coverage 0.25 over 255 gives 191.25,
    // stored as 191.
    p[0] = static_cast<Uint8>(std::lround(p[0] + (c.r - p[0]) * a));
    p[1] = static_cast<Uint8>(std::lround(p[1] + (c.g - p[1]) * a));
    p[2] = static_cast<Uint8>(std::lround(p[2] + (c.b - p[2]) * a));
    p[3] = 255;
}

void Canvas::fillRect(int x, int y, int w, int h, Rgb c)
{
    for (int j = y; j < y + h; ++j) {
        for (int i = x; i < x + w; ++i) {
            blend(i, j, c, 1.0f);
        }
    }
}

void Canvas::verticalGradient(int x, int y, int w, int h, Rgb top, Rgb bottom)
{
    for (int j = 0; j < h; ++j) {
        // Dividing by h - 1 makes the last row exactly `bottom`. A single row takes `top` and
        // avoids a division by zero.
        const float u = h > 1 ? float(j) / float(h - 1) : 0.0f;
        const Rgb c{Uint8(std::lround(top.r + (bottom.r - top.r) * u)),
                    Uint8(std::lround(top.g + (bottom.g - top.g) * u)),
                    Uint8(std::lround(top.b + (bottom.b - top.b) * u))};
        fillRect(x, y + j, w, 1, c);
    }
}

void Canvas::outline(int x0, int y0, int x1, int y1, Rgb c)
{
    // The + 1 counts both ends: 8 to 223 is 216 pixels. Corners are painted twice, which changes
    // nothing at full coverage.
    fillRect(x0, y0, x1 - x0 + 1, 1, c);
    fillRect(x0, y1, x1 - x0 + 1, 1, c);
    fillRect(x0, y0, 1, y1 - y0 + 1, c);
    fillRect(x1, y0, 1, y1 - y0 + 1, c);
}

void Canvas::paint(const Shape& shape, int bx, int by, int bw, int bh, Rgb fill, Rgb edge, float border)
{
    for (int y = by; y < by + bh; ++y) {
        for (int x = bx; x < bx + bw; ++x) {
            // Sampled at the pixel's centre, so a pixel whose centre lies right on the edge gets
            // half coverage.
            const float d = shape(x + 0.5f, y + 0.5f);
            if (border > 0.0f) {
                // The whole shape is laid down in `edge`, then the shape shrunk by `border` in
                // `fill`. With a border of 1, d = -0.5 gives fill coverage 0 and stays edge; d =
                // -1.5 gives 1 and is all fill.
                blend(x, y, edge, std::clamp(0.5f - d, 0.0f, 1.0f));
                blend(x, y, fill, std::clamp(0.5f - (d + border), 0.0f, 1.0f));
            } else {
                blend(x, y, fill, std::clamp(0.5f - d, 0.0f, 1.0f));
            }
        }
    }
}

int Canvas::text(TTF_Font* font, const char* s, int x, int y, Rgb c)
{
    SDL_Surface* glyphs = TTF_RenderText_Blended(font, s, 0, SDL_Color{c.r, c.g, c.b, 255});
    if (!glyphs) {
        SDL_Log("Could not render \"%s\": %s", s, SDL_GetError());
        return 0;
    }
    SDL_SetSurfaceBlendMode(glyphs, SDL_BLENDMODE_BLEND);
    SDL_Rect at{x, y, glyphs->w, glyphs->h};
    SDL_BlitSurface(glyphs, nullptr, surface, &at);
    const int w = glyphs->w;
    SDL_DestroySurface(glyphs);
    return w;
}

void Canvas::picture(SDL_Surface* src, const SDL_Rect& dst)
{
    // Works on a copy, so the blend mode of `src` is left alone and the caller still owns it. If
    // the conversion fails nothing is drawn.
    SDL_Surface* rgba = SDL_ConvertSurface(src, SDL_PIXELFORMAT_RGBA32);
    if (!rgba) {
        return;
    }
    SDL_SetSurfaceBlendMode(rgba, SDL_BLENDMODE_BLEND);
    SDL_BlitSurfaceScaled(rgba, nullptr, surface, &dst, SDL_SCALEMODE_LINEAR);
    SDL_DestroySurface(rgba);
}

float Canvas::roundRect(float x, float y, float left, float top, float w, float h, float radius)
{
    const float cx = left + w / 2, cy = top + h / 2;
    // Folds the point into one quadrant and measures from the corner circle's centre. For a 100 by
    // 60 box with radius 10, the middle of the right side gives qx = 10, qy = -20 and the distance
    // 10 + 0 - 10 = 0. The radius must not exceed half the shorter side.
    const float qx = std::fabs(x - cx) - (w / 2 - radius);
    const float qy = std::fabs(y - cy) - (h / 2 - radius);
    const float ox = std::max(qx, 0.0f), oy = std::max(qy, 0.0f);
    return std::sqrt(ox * ox + oy * oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

float Canvas::ellipse(float x, float y, float cx, float cy, float rx, float ry)
{
    // An estimate, exact only for circles. With radii 8 and 3, a point one pixel beyond the long
    // end gives (9/8 - 1) * 3 = 0.375, so edges are softer there. Both radii must be above zero.
    const float nx = (x - cx) / rx, ny = (y - cy) / ry;
    return (std::sqrt(nx * nx + ny * ny) - 1.0f) * std::min(rx, ry);
}

float Canvas::triangle(float x, float y, const float (&p)[6])
{
    // Largest signed distance to the three edges (counter-clockwise or not).
    float d = -1e9f;
    // Twice the signed area; its sign tells the winding, so that inside comes out negative for
    // either order of the corners. The three corners must differ, as each edge's length is a
    // divisor below.
    const float area = (p[2] - p[0]) * (p[5] - p[1]) - (p[3] - p[1]) * (p[4] - p[0]);
    const float sign = area > 0 ? 1.0f : -1.0f;
    for (int i = 0; i < 3; ++i) {
        const float ax = p[2 * i], ay = p[2 * i + 1];
        const float bx = p[(2 * i + 2) % 6], by = p[(2 * i + 3) % 6];
        const float ex = bx - ax, ey = by - ay;
        const float len = std::sqrt(ex * ex + ey * ey);
        const float cross = (ex * (y - ay) - ey * (x - ax)) / len;
        d = std::max(d, -sign * cross);
    }
    return d;
}
