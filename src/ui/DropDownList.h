#pragma once

#include "sdl/SdlPtr.h"
#include "ui/Item.h"

#include <memory>
#include <string>
#include <vector>

class Dialog;
class DropDownList;

// Called with the registered user data and the drop-down whose selection
// was set.
using DropDownCallback = void (*)(void* userData, DropDownList* source);

// A closed combo box: the selected entry's text in a white framed box with a
// down arrow at its right end. A press and a release inside open a
// DlgDropDownList below the box, appended to the owning dialog's pop-up list
// (the owner draws, feeds and destroys it).
// Called with the registered user data just before the pop-up opens.
using DropDownOpenCallback = void (*)(void* userData, DropDownList* source);

class DropDownList : public Item {
public:
    DropDownList(const std::vector<std::string>& entries, std::vector<std::unique_ptr<Dialog>>* popupList,
                 SDL_Rect rect);
    DropDownList(const DropDownList&) = delete;
    DropDownList& operator=(const DropDownList&) = delete;

    bool mouseDown(int x, int y) override;
    void mouseUp(int x, int y) override;

    void setOnChange(DropDownCallback callback, void* data);
    // Lets the owner bring the entries up to date each time the list opens.
    void setOnOpen(DropDownOpenCallback callback, void* data);
    // Replaces the entries. The selected text stays selected when it is
    // among them (the first entry otherwise); nobody is notified.
    void setEntries(const std::vector<std::string>& list);
    // Selects `index`, notifies the owner (also when it was selected
    // already), then redraws.
    void setSelected(int index);
    // Selects the first entry equal to `name` byte for byte; false, with
    // nothing changed and nobody notified, when there is none.
    bool selectByName(const std::string& name);
    // The selected entry's text; empty when the selection names no entry.
    std::string selectedName() const;
    int getRowHeight() const;
    int getListHeight() const;
    std::vector<std::string> getEntries() const;
    // Repaints the box, the arrow and the selected text in place.
    void draw();

    std::vector<std::string> entries;
    std::vector<std::unique_ptr<Dialog>>* popupList; // the owner's open pop-ups; not owned
    int selected;
    int rowHeight;  // of a row of the pop-up list
    int listHeight; // entries x rowHeight, recomputed by draw
    bool pressed;
    DropDownCallback onChange;
    void* userData;
    DropDownOpenCallback onOpen;
    void* openUserData;
    SdlSurfacePtr ownSurface;
};
