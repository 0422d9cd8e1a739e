// Paints the settings menu's background picture, src/assets/menu.png.
//
//   nalvu_menubg [output.png] [companion frame.png]
//
// The menu's controls are drawn over this picture at fixed places, so the
// positions below follow the menu's layout: the group frame, the caption and
// painted drop-down of the skin list, the empty preview well, the hint bubble
// and the painted captions under the two buttons. The area of the four check
// boxes is left plain.

#include "Canvas.h"
#include "menu/MenuLayout.h"

#include <SDL3/SDL.h>
#include <SDL3_image/SDL_image.h>
#include <SDL3_ttf/SDL_ttf.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

constexpr int WIDTH = 232;
constexpr int HEIGHT = 350;

// Must end in a slash, since font() appends the file name directly.
const char* const FONT_DIR = "/usr/share/fonts/truetype/dejavu/";

const Rgb PANEL_TOP{255, 255, 255};
const Rgb PANEL_BOTTOM{233, 238, 245};
const Rgb WHITE{255, 255, 255};
const Rgb FRAME_GREY{150, 156, 166};
const Rgb SHADOW{224, 228, 234};
const Rgb HEADING{44, 68, 106};
const Rgb CAPTION{28, 28, 28};
const Rgb BLACK{0, 0, 0};
const Rgb BUBBLE_FILL{255, 251, 233};
const Rgb BUBBLE_EDGE{204, 186, 138};
const Rgb BUBBLE_TEXT{74, 60, 34};

// Logs and returns null when the file cannot be opened. The caller owns the font and closes it
// before TTF_Quit().
TTF_Font* font(const char* file, float points)
{
    TTF_Font* f = TTF_OpenFont((std::string(FONT_DIR) + file).c_str(), points);
    if (!f) {
        SDL_Log("Could not open %s: %s", file, SDL_GetError());
    }
    return f;
}

int textWidth(TTF_Font* f, const std::string& s)
{
    // Stays 0 if the text cannot be measured.
    int w = 0, h = 0;
    TTF_GetStringSize(f, s.c_str(), 0, &w, &h);
    return w;
}

// Greedy word wrap to lines no wider than `width`.
std::vector<std::string> wrap(TTF_Font* f, const std::string& text, int width)
{
    std::vector<std::string> lines;
    std::string line, word;
    // Ends the current word and puts it on the line if it fits, or else starts a new line with it.
    // If "aa bb" fits and "aa bb cc" does not, the result is "aa bb" and "cc".
    auto flushWord = [&] {
        if (word.empty()) {
            return;
        }
        const std::string candidate = line.empty() ? word : line + " " + word;
        // A word on an empty line is accepted whatever its width, so one that is too long sticks
        // out instead of producing an empty line.
        if (!line.empty() && textWidth(f, candidate) > width) {
            lines.push_back(line);
            line = word;
        } else {
            line = candidate;
        }
        word.clear();
    };
    for (char c : text) {
        // Double spaces reach flushWord() with an empty word and collapse into one.
        if (c == ' ') {
            flushWord();
        } else {
            word += c;
        }
    }
    // The last word has no space behind it, so it is flushed here; text without words yields no
    // lines.
    flushWord();
    if (!line.empty()) {
        lines.push_back(line);
    }
    return lines;
}

// The group frame with its heading set into the top line.
void groupFrame(Canvas& c, TTF_Font* bold)
{
    // Fills x 9 to 222 and y 14 to 246, just inside the outline, whose corners are inclusive.
    c.fillRect(9, 14, 214, 233, WHITE);
    c.outline(8, 13, 223, 247, FRAME_GREY);
    const char* heading = "Asetukset";
    int w = 0, h = 0;
    TTF_GetStringSize(bold, heading, 0, &w, &h);
    // Open the line behind the heading, in the panel's own colour.
    c.verticalGradient(14, 13, w + 8, 1, PANEL_TOP, PANEL_TOP);
    // Starts 4 pixels into the gap, which is w + 8 wide, so 4 pixels stay free on each side. Half
    // the text height is taken off to centre it on the line at y = 13.
    c.text(bold, heading, 18, 13 - h / 2, HEADING);
}

// What the skin list looks like, so that nothing odd shows around it.
void paintedDropDown(Canvas& c, TTF_Font* regular)
{
    const SDL_Rect list = MenuLayout::SKIN_LIST;
    const int x = list.x, y = list.y, w = list.w, h = list.h;
    c.fillRect(x, y, w, h, WHITE);
    c.outline(x, y, x + w - 1, y + h - 1, BLACK);
    // The divider leaves 16 free columns before the right border.
    c.fillRect(x + w - 18, y, 1, h, BLACK);
    for (int k = 0; k < 4; ++k) {
        // The arrow's rows are 8, 6, 4 and 2 pixels wide, each starting one further right. The
        // widest covers x + w - 13 to x + w - 6, with 4 free columns on either side.
        c.fillRect(x + w - 13 + k, y + h / 2 - 2 + k, 8 - 2 * k, 1, BLACK);
    }
    int tw = 0, th = 0;
    TTF_GetStringSize(regular, "Skini:", 0, &tw, &th);
    c.text(regular, "Skini:", x, y - th - 1, CAPTION);
}

// Must come after groupFrame(), whose white fill would wipe it out. The shadow at column 171 and
// row 242 lies two pixels beyond the outline's 169 and 240, leaving a one-pixel gap, and its two
// strips meet at the lower right.
void previewWell(Canvas& c)
{
    c.fillRect(171, 129, 1, 113, SHADOW);
    c.fillRect(58, 242, 114, 1, SHADOW);
    c.outline(56, 127, 169, 240, FRAME_GREY);
    c.fillRect(57, 128, 112, 112, WHITE);
}

// A sitting dog for when no companion frame is at hand.
void placeholderDog(Canvas& c, const SDL_Rect& r)
{
    // The dog is laid out on a grid 60 units wide; at() maps a grid position into the rectangle
    // and `s` scales the radii. In a box 60 wide one unit is one pixel. Only the width sets the
    // scale, so the height has to suit it.
    const float s = r.w / 60.0f, ox = float(r.x), oy = float(r.y);
    const Rgb coat{198, 132, 72}, dark{128, 78, 44}, light{246, 236, 222};
    auto at = [&](float v, float o) { return o + v * s; };
    c.paint(
        [&](float x, float y) {
            // The smallest distance joins the ellipses into one shape, so the dark border follows
            // the common silhouette and not each part. The later paint() calls go on top, so their
            // order matters.
            return std::min({Canvas::ellipse(x, y, at(26, ox), at(38, oy), 17 * s, 14 * s),
                             Canvas::ellipse(x, y, at(40, ox), at(20, oy), 11 * s, 10 * s),
                             Canvas::ellipse(x, y, at(50, ox), at(24, oy), 7 * s, 5 * s),
                             Canvas::ellipse(x, y, at(9, ox), at(32, oy), 8 * s, 3 * s)});
        },
        r.x, r.y, r.w, r.h, coat, dark, 1.0f);
    c.paint([&](float x, float y) { return Canvas::ellipse(x, y, at(35, ox), at(22, oy), 4 * s, 9 * s); }, r.x, r.y,
            r.w, r.h, dark, dark, 0.0f);
    c.paint(
        [&](float x, float y) {
            return std::min(Canvas::ellipse(x, y, at(20, ox), at(50, oy), 5 * s, 3 * s),
                            Canvas::ellipse(x, y, at(36, ox), at(50, oy), 5 * s, 3 * s));
        },
        r.x, r.y, r.w, r.h, light, dark, 1.0f);
    c.paint(
        [&](float x, float y) {
            return std::min(Canvas::ellipse(x, y, at(56, ox), at(22, oy), 2 * s, 2 * s),
                            Canvas::ellipse(x, y, at(44, ox), at(17, oy), 1.5f * s, 1.5f * s));
        },
        r.x, r.y, r.w, r.h, Rgb{30, 24, 20}, Rgb{30, 24, 20}, 0.0f);
}

void hintBubble(Canvas& c, TTF_Font* small, const char* framePath)
{
    const SDL_Rect dog{8, 256, 60, 56};
    // A null path and a picture that cannot be loaded both lead to the painted dog.
    SDL_Surface* frame = framePath ? IMG_Load(framePath) : nullptr;
    if (frame) {
        c.picture(frame, dog);
        SDL_DestroySurface(frame);
    } else {
        SDL_Log("No companion frame (%s); drawing a stand-in", framePath ? framePath : "none");
        placeholderDog(c, dog);
    }

    const float left = 77, top = 254, w = 147, h = 58, radius = 9;
    // The tail's base at x = 80 reaches 3 pixels into the bubble, which starts at 77. Joined as
    // one shape they get no border line between them.
    const float tail[6] = {65, 275, 80, 268, 80, 283};
    c.paint(
        [&](float x, float y) {
            return std::min(Canvas::roundRect(x, y, left, top, w, h, radius), Canvas::triangle(x, y, tail));
        },
        60, 250, 170, 66, BUBBLE_FILL, BUBBLE_EDGE, 1.0f);

    // Takes 18 off the width, which keeps 9 pixels free at each side, as much as the corner
    // radius.
    const std::vector<std::string> lines =
        wrap(small, "Tuplaklikkaa Nalvua, niin valikko aukeaa uudelleen.", int(w) - 18);
    int lw = 0, lh = 0;
    TTF_GetStringSize(small, "Ag", 0, &lw, &lh);
    const int lineStep = lh + 1;
    // Centres the block of lines, with 0.5 added to round to the nearest pixel: three lines of 14
    // leave 58 - 42 = 16, so the first starts at 254 + 8 = 262.
    int y = int(top + (h - lineStep * int(lines.size())) / 2.0f + 0.5f);
    for (const std::string& line : lines) {
        const int x = int(left + (w - textWidth(small, line)) / 2.0f + 0.5f);
        c.text(small, line.c_str(), x, y, BUBBLE_TEXT);
        y += lineStep;
    }
}

// Painted stand-ins for the two buttons, which cover them exactly.
void paintedButton(Canvas& c, TTF_Font* regular, int x, int y, int w, int h, Rgb base, const char* label)
{
    // The border is three fifths of the base colour: 200 becomes 120. The product is computed as
    // int, so it does not overflow a byte.
    const Rgb edge{Uint8(base.r * 3 / 5), Uint8(base.g * 3 / 5), Uint8(base.b * 3 / 5)};
    c.paint([&](float px, float py) { return Canvas::roundRect(px, py, float(x), float(y), float(w), float(h), 4); }, x,
            y, w, h, base, edge, 1.0f);
    int tw = 0, th = 0;
    TTF_GetStringSize(regular, label, 0, &tw, &th);
    c.text(regular, label, x + (w - tw) / 2, y + (h - th) / 2, CAPTION);
}

} // namespace

int main(int argc, char** argv)
{
    // The path is joined from adjacent string literals, so NALVU_SOURCE_DIR has to be defined as a
    // quoted string.
    const std::string output = argc > 1 ? argv[1] : NALVU_SOURCE_DIR "/src/assets/menu.png";
    const std::string framePath = argc > 2 ? argv[2] : NALVU_SOURCE_DIR "/src/assets/skins/Tavallinen/paikka/1.png";

    if (!TTF_Init()) {
        SDL_Log("TTF_Init: %s", SDL_GetError());
        return 1;
    }
    TTF_Font* regular = font("DejaVuSans.ttf", 11);
    TTF_Font* bold = font("DejaVuSans-Bold.ttf", 11);
    // Same file and size as `regular`, but a separate handle that is closed on its own; the hint's
    // text size can be changed here alone.
    TTF_Font* small = font("DejaVuSans.ttf", 11);
    if (!regular || !bold || !small) {
        return 1;
    }

    Canvas c(WIDTH, HEIGHT);
    // Has to be tested before any painting, because Canvas draws without checking its surface.
    if (!c.surface) {
        SDL_Log("Could not create the picture: %s", SDL_GetError());
        return 1;
    }
    // The background covers the whole picture and so comes first; the group frame follows, since
    // the list and the well lie on its white.
    c.verticalGradient(0, 0, WIDTH, HEIGHT, PANEL_TOP, PANEL_BOTTOM);
    groupFrame(c, bold);
    paintedDropDown(c, regular);
    previewWell(c);
    hintBubble(c, small, framePath.c_str());
    paintedButton(c, regular, 7, 320, 95, 27, Rgb{200, 180, 180}, "Sulje Nalvu");
    paintedButton(c, regular, 135, 320, 95, 27, Rgb{180, 200, 180}, "Sulje valikko");

    const bool saved = IMG_SavePNG(c.surface, output.c_str());
    if (!saved) {
        SDL_Log("Could not save %s: %s", output.c_str(), SDL_GetError());
    }
    // Fonts must be closed before TTF_Quit(). The canvas goes later, at the return, as it needs
    // nothing from the font library.
    TTF_CloseFont(regular);
    TTF_CloseFont(bold);
    TTF_CloseFont(small);
    TTF_Quit();
    return saved ? 0 : 1;
}
