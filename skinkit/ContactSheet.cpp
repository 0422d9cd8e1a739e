/*
 * Draws a skin's States as labelled rows of frames, in two passes. The first measures the frames
 * and records where headings and cells go, because the surface needs its height before anything
 * can be drawn; the second paints from those records. `cells` and `statesShown` stay filled after
 * draw() and describe the latest sheet.
 */
#include "ContactSheet.h"

#include "Checkerboard.h"
#include "ShownText.h"
#include "skin/SkinLoader.h"
#include "ui/Painter.h"
#include "ui/Text.h"
#include "ui/WidgetSurface.h"

#include <algorithm>

namespace {

const std::vector<std::string> FONTS = {"DejaVuSans.ttf", "FreeSans.ttf", "arial.ttf"};
constexpr int LINE = 16;       // height of a text line at the label size
constexpr int TITLE_LINE = 26; // and at the title size
constexpr int MIN_CELL = 32;

} // namespace

// Either font may be null; write() then leaves its text out and the pictures are still drawn.
ContactSheet::ContactSheet()
    : font(openFont(FONTS, 10.0f, MessageChannel::Log)), titleFont(openFont(FONTS, 15.0f, MessageChannel::Log))
{
}

std::string ContactSheet::describe(const State& state, bool random)
{
    std::string role = state.role != ROLE_NONE ? std::string("role ") + SkinLoader::roleName(state.role) : "";
    if (random) {
        role += role.empty() ? "picked at random" : ", picked at random";
    }
    std::string sound;
    if (state.clip.length > 0) {
        sound = state.clip.loop ? ", sound repeats" : ", sound once";
    }
    return "image " + visible(state.img_name) + ", " + std::to_string(state.count) +
           (state.count == 1 ? " frame, " : " frames, ") + std::to_string(state.interval) + " ms, " + role + sound;
}

// `used` is set only when text was really drawn. Otherwise the caller's rectangle stays as it was,
// which for a cell label means the right corner with zero size.
void ContactSheet::write(SDL_Surface* target, TTF_Font* with, const std::string& text, int x, int y, SDL_Rect* used)
{
    if (!with || text.empty()) {
        return;
    }
    const SdlSurfacePtr rendered = renderText(with, text);
    if (rendered) {
        blitText(rendered.get(), target, x, y);
        if (used) {
            *used = SDL_Rect{x, y, rendered->w, rendered->h};
        }
    }
}

SdlSurfacePtr ContactSheet::draw(const LoadedSkin& skin, const std::string& title)
{
    // One cell size for the whole sheet, so that frames of different sizes
    // stand out against each other.
    int cellW = MIN_CELL, cellH = MIN_CELL;
    for (const auto& state : skin.states) {
        for (const SdlSurfacePtr& frame : state->frames) {
            // Missing frames are null and have no size to measure.
            if (frame) {
                cellW = std::max(cellW, frame->w);
                cellH = std::max(cellH, frame->h);
            }
        }
    }
    // As many columns as the longest State needs, up to COLUMNS, so a skin of short States does
    // not get a sheet padded for eight.
    int columns = 1;
    for (const auto& state : skin.states) {
        columns = std::max(columns, std::min<int>(COLUMNS, static_cast<int>(state->frames.size())));
    }
    // There is one gap fewer than columns, hence the last GAP taken off. Eight cells 100 wide give
    // 24 + 8 * 108 - 8 = 880; eight of 32 give 336, which is raised to 480 to leave room for
    // headings.
    const int width = std::max(2 * MARGIN + columns * (cellW + GAP) - GAP, 480);

    // Lay out first, then draw on a surface of the right height.
    cells.clear();
    statesShown = 0;
    std::vector<int> headingTops;
    int y = MARGIN + TITLE_LINE;
    for (size_t i = 0; i < skin.states.size(); ++i) {
        const State& state = *skin.states[i];
        // Rounds up: 9 frames in 8 columns make (9 + 7) / 8 = 2 rows. A State without frames still
        // takes one row.
        const int rows = std::max<int>(1, (static_cast<int>(state.frames.size()) + columns - 1) / columns);
        const int height = LINE + rows * (cellH + LINE + 2);
        // The closing "more States" line and the bottom margin are counted in before a State is
        // accepted.
        if (y + height + LINE + MARGIN > MAX_HEIGHT) {
            // Stops here even if a later, shorter State would fit: the States shown must be the
            // first `statesShown` ones, as the heading loop and the closing count assume.
            break;
        }
        headingTops.push_back(y);
        y += LINE;
        for (size_t j = 0; j < state.frames.size(); ++j) {
            const int column = static_cast<int>(j) % columns;
            const int row = static_cast<int>(j) / columns;
            const SDL_Rect area = {MARGIN + column * (cellW + GAP), y + row * (cellH + LINE + 2), cellW, cellH};
            cells.push_back(Cell{area, SDL_Rect{area.x, area.y + cellH + 1, 0, 0}, i, static_cast<int32_t>(j) + 1,
                                 state.frames[j] == nullptr});
        }
        y += rows * (cellH + LINE + 2) + GAP;
        ++statesShown;
    }
    const bool cut = statesShown < skin.states.size();
    const int height = y + (cut ? LINE : 0) + MARGIN;

    SdlSurfacePtr sheet(createWidgetSurface(width, height));
    if (!sheet) {
        return nullptr;
    }
    Painter paint(sheet.get());
    paint.fill(paint.rgb(244, 244, 240));
    write(sheet.get(), titleFont.get(), title, MARGIN, MARGIN - 4);

    for (size_t i = 0; i < statesShown; ++i) {
        const State& state = *skin.states[i];
        // The pool is searched by address, so it has to point at the very State objects held in
        // skin.states.
        const bool random = std::find(skin.randomPool.begin(), skin.randomPool.end(), &state) != skin.randomPool.end();
        write(sheet.get(), font.get(),
              std::to_string(i + 1) + ". " + visible(state.name) + ":  " + describe(state, random), MARGIN,
              headingTops[i]);
    }
    for (Cell& cell : cells) {
        drawCheckerboard(sheet.get(), cell.area);
        const SDL_Surface* frame = skin.states[cell.state]->frames[static_cast<size_t>(cell.frame) - 1].get();
        std::string label = std::to_string(cell.frame);
        if (frame) {
            // The blit takes only the position from `at`; the frame keeps its own size.
            SDL_Rect at = {cell.area.x, cell.area.y, 0, 0};
            SDL_BlitSurface(const_cast<SDL_Surface*>(frame), nullptr, sheet.get(), &at);
            // The size is written beside frames smaller than the shared cell, including those
            // below MIN_CELL.
            if (frame->w != cellW || frame->h != cellH) {
                label += "  " + std::to_string(frame->w) + "x" + std::to_string(frame->h);
            }
        } else {
            // A missing frame: a red cross over the empty cell.
            const Uint32 red = paint.rgb(200, 30, 30);
            // Walks the shorter side and scales the longer one. In a 64 x 32 cell, k runs to 32
            // while px moves 2 pixels a step, so the 2-pixel dots still join up.
            for (int k = 0; k < std::min(cellW, cellH); ++k) {
                const int px = cell.area.x + k * cellW / std::min(cellW, cellH);
                paint.fillRect(px, cell.area.y + k * cellH / std::min(cellW, cellH), 2, 2, red);
                paint.fillRect(px, cell.area.y + cellH - 1 - k * cellH / std::min(cellW, cellH), 2, 2, red);
            }
            label += "  missing";
        }
        // Replaces the zero-sized label rectangle with the area the text really covers.
        write(sheet.get(), font.get(), label, cell.label.x, cell.label.y, &cell.label);
    }
    if (cut) {
        write(sheet.get(), font.get(),
              "... and " + std::to_string(skin.states.size() - statesShown) + " more States, left out of this sheet",
              MARGIN, y);
    }
    return sheet;
}
