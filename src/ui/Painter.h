#pragma once

#include <SDL3/SDL.h>

// Draws the toolkit's shared looks (outlines, framed boxes, bevels, the
// sunken check box, the drop-down arrow) into one widget surface.
//
// Every write is clipped to the surface, so a look built for a rect larger
// than its surface, or a surface with no pixels at all (null, or 0 x 0),
// simply draws less. Colours are mapped through the surface's own format.
class Painter {
public:
    explicit Painter(SDL_Surface* target);
    ~Painter();
    Painter(const Painter&) = delete;
    Painter& operator=(const Painter&) = delete;

    // True when there are pixels to draw into.
    bool ready() const;
    int width() const;
    int height() const;

    Uint32 rgb(Uint8 r, Uint8 g, Uint8 b) const;
    Uint32 rgba(Uint8 r, Uint8 g, Uint8 b, Uint8 a) const;

    // One pixel; points outside the surface are ignored.
    void put(int x, int y, Uint32 pixel);
    void fill(Uint32 pixel);
    // The rectangle x..x+w-1, y..y+h-1, clipped to the surface.
    void fillRect(int x, int y, int w, int h, Uint32 pixel);
    // The one-pixel ring around the surface's edge.
    void outline(Uint32 pixel);
    // `inside` everywhere with a one-pixel `border` ring around it.
    void framedBox(Uint32 border, Uint32 inside);

    // A raised or sunken button: outer ring `outline`, then a ring that is
    // `topLeft` on row 1 and column 1 and `bottomRight` on the row and column
    // next to the far edges (row 1 / column 1 win where they meet), then the
    // face: `faceEven` where x + y is even, `faceOdd` where it is odd.
    void bevel(Uint32 outline, Uint32 topLeft, Uint32 bottomRight, Uint32 faceEven, Uint32 faceOdd);

    // Colours of a sunken square box; `outside` is what lies right of it.
    struct SunkenBox {
        Uint32 outside;
        Uint32 light;      // bottom and right edge
        Uint32 shadow;     // top and left edge
        Uint32 deepShadow; // inner top and left edge
        Uint32 inside;
        Uint32 mark; // pixels for which `onMark` answers true
    };
    // A square box of `size` columns at the left with a sunken edge `edge`
    // pixels wide, and an optional mark inside it (null: none). Comparisons
    // are made in single precision, as fractional edges need.
    void sunkenBox(float size, float edge, const SunkenBox& colours, bool (*onMark)(float x, float y, float edge));

    // A downward triangle of `rows` rows: row k runs from column left + k to
    // left + 2 * rows - 1 - k, on row top + k.
    void downArrow(int left, int top, int rows, Uint32 pixel);

private:
    SDL_Surface* surface;
    const SDL_PixelFormatDetails* details;
    bool locked;
};
