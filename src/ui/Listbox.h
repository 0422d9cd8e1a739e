#pragma once

#include "sdl/SdlPtr.h"
#include "ui/Item.h"

#include <string>
#include <vector>

// Called with the registered user data after a press on a row.
using SelectCallback = void (*)(void* userData);

// A column of text rows, `rowHeight` pixels each, of which the rect shows
// one window: `scrollTop` pixels of the column lie above it. Only the rows
// in that window are drawn, so the surface is the rect's size however many
// entries there are. A press on a row records its index and tells the owner.
class Listbox : public Item {
public:
    Listbox(const std::vector<std::string>& entries, int rowHeight, SDL_Rect rect);
    Listbox(const Listbox&) = delete;
    Listbox& operator=(const Listbox&) = delete;

    // Takes a press strictly inside the column's frame and inside the
    // window: the row counts from the column's own top edge.
    bool mouseDown(int x, int y) override;

    void setOnSelect(SelectCallback callback, void* data);
    int getSelected() const;
    // Shows the column from `top` pixels on, clamped to what there is to
    // show, and redraws when that changes.
    void scrollTo(int top);
    // The column's height: all rows, and never less than the window.
    long long contentHeight() const;
    // Paints the window: the column's frame and the rows it shows.
    void draw();

    std::vector<std::string> entries;
    int selected; // the row of the last accepted press; -1 before one
    int rowHeight;
    int scrollTop; // pixels of the column above the window
    SelectCallback onSelect;
    void* userData;
    SdlSurfacePtr ownSurface;
};
