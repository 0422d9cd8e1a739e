#pragma once

#include "sdl/SdlPtr.h"
#include "ui/Item.h"

#include <string>
#include <vector>

// Called with the registered user data after a press on a row.
using SelectCallback = void (*)(void* userData);

// A column of text rows, `rowHeight` pixels each, drawn once into one
// surface. A press on a row records its index and tells the owner. The list
// knows nothing of scrolling: its owner moves it (a negative rect.y).
class Listbox : public Item {
public:
    Listbox(const std::vector<std::string>& entries, int rowHeight, SDL_Rect rect);
    Listbox(const Listbox&) = delete;
    Listbox& operator=(const Listbox&) = delete;

    // Takes a press strictly inside the rect: the row counts from the
    // list's own top edge.
    bool mouseDown(int x, int y) override;

    void setOnSelect(SelectCallback callback, void* data);
    int getSelected() const;
    // Paints the frame and every entry; run once, by the constructor.
    void draw();

    std::vector<std::string> entries;
    int selected; // the row of the last accepted press; -1 before one
    int rowHeight;
    SelectCallback onSelect;
    void* userData;
    SdlSurfacePtr ownSurface;
};
