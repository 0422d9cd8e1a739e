#pragma once

#include "sdl/SdlPtr.h"
#include "skin/LoadedSkin.h"

#include "ui/Text.h"

#include <string>
#include <vector>

// `nalvu-skin sheet`: every State of a skin on one picture. Each State has
// a heading (its name, image name, frame count, interval and role) over a
// row of cells, one per frame, each labelled with its frame number and
// holding the frame at its top-left corner on a checkerboard, so that
// transparency and differences in size show.
class ContactSheet {
public:
    // One frame's place on the sheet.
    struct Cell {
        SDL_Rect area;  // the checkerboard the frame is drawn on
        SDL_Rect label; // where its number is written
        size_t state;
        int32_t frame; // from 1
        bool missing;
    };

    static constexpr int MARGIN = 12;
    static constexpr int GAP = 8;
    static constexpr int COLUMNS = 8;
    // A taller sheet would be too large to open; later States are left out
    // and the last heading says so.
    static constexpr int MAX_HEIGHT = 30000;

    ContactSheet();
    ContactSheet(const ContactSheet&) = delete;
    ContactSheet& operator=(const ContactSheet&) = delete;

    // Lays out and draws the sheet; null when SDL cannot make the surface.
    SdlSurfacePtr draw(const LoadedSkin& skin, const std::string& title);

    std::vector<Cell> cells;
    size_t statesShown = 0;
    bool hasFont() const { return font != nullptr; }

    // "image paikka, 4 frames, 200 ms, role stay"
    static std::string describe(const State& state, bool random);

private:
    TtfFontPtr font;
    TtfFontPtr titleFont;
    void write(SDL_Surface* target, TTF_Font* with, const std::string& text, int x, int y, SDL_Rect* used = nullptr);
};
