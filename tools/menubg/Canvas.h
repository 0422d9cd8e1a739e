#pragma once

#include <SDL3/SDL.h>
#include <SDL3_ttf/SDL_ttf.h>

#include <functional>

struct Rgb {
    Uint8 r, g, b;
};

// An opaque RGBA picture with the few drawing operations the menu background
// needs. Shapes are given as signed distance functions (negative inside,
// in pixels), which yields clean anti-aliased edges and borders.
class Canvas {
public:
    using Shape = std::function<float(float x, float y)>;

    SDL_Surface* surface = nullptr;

    Canvas(int w, int h);
    ~Canvas();
    Canvas(const Canvas&) = delete;
    Canvas& operator=(const Canvas&) = delete;

    void blend(int x, int y, Rgb c, float coverage);
    void fillRect(int x, int y, int w, int h, Rgb c);
    void verticalGradient(int x, int y, int w, int h, Rgb top, Rgb bottom);
    // One-pixel outline with both corners inclusive.
    void outline(int x0, int y0, int x1, int y1, Rgb c);
    // Fills `shape` inside the box; with border > 0 the outer band of that
    // width takes `edge` and the rest `fill`.
    void paint(const Shape& shape, int bx, int by, int bw, int bh, Rgb fill, Rgb edge, float border);
    // Draws text with its top-left corner at x, y; returns its width.
    int text(TTF_Font* font, const char* s, int x, int y, Rgb c);
    // Draws `src` scaled into the rectangle, blending by its alpha.
    void picture(SDL_Surface* src, const SDL_Rect& dst);

    static float roundRect(float x, float y, float left, float top, float w, float h, float radius);
    static float ellipse(float x, float y, float cx, float cy, float rx, float ry);
    static float triangle(float x, float y, const float (&p)[6]);
};
