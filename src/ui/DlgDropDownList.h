#pragma once

#include "ui/Dialog.h"

class DropDownList;
class Frame;
class Listbox;
class Scrollbar;

// The pop-up list of a DropDownList: all entries in a Listbox inside a Frame
// that shows at most the pop-up's height, with a vertical Scrollbar at the
// right when the list is taller. A press on a row selects that entry in the
// drop-down and closes the pop-up; a press outside closes it unchanged. The
// owning dialog removes and destroys it once closed.
class DlgDropDownList : public Dialog {
public:
    // `rect` is in the owning dialog's coordinates.
    DlgDropDownList(DropDownList* owner, SDL_Rect rect, bool withScrollbar);

    // Each notch scrolls the list by WHEEL_ROWS rows, wherever the pointer is.
    static constexpr int WHEEL_ROWS = 3;
    void mouseWheel(int x, int y, int steps) override;

    // The Listbox's onSelect: selects the pressed row and closes.
    static void listSelected(void* popup);
    // The Scrollbar's onChange: shows the list from the bar's value on.
    static void scrolled(void* popup);
    // Scrolls by `rows` rows (negative: up), as the mouse wheel does; the
    // scroll bar follows. A list without a scroll bar does not move.
    void scrollRows(int rows);

    // The parts, found in `items`; null when absent.
    Frame* frame();
    Listbox* listbox();
    Scrollbar* scrollbar();

    DropDownList* owner; // not owned
};
