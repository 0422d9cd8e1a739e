/*
 * Shows the selected entry in a closed box and, on a click, appends a pop-up list to the vector
 * given at construction. The pop-up copies the entries and later reports the chosen row through
 * setSelected, which notifies the listener and redraws. Each draw also recalculates the list
 * height that sizes the next pop-up, so a change of entries must be followed by a draw. The vector
 * is not owned and must outlive this item.
 */
#include "ui/DropDownList.h"

#include "ui/DlgDropDownList.h"
#include "ui/Painter.h"
#include "ui/Text.h"
#include "ui/WidgetSurface.h"

#include <climits>

namespace {

const std::vector<std::string> FONTS = {"ariblk.ttf", "FreeSans.ttf", "DejaVuSans.ttf", "arial.ttf"};
constexpr float POINT_SIZE = 14.0f;
constexpr int ROW_HEIGHT = 20;
constexpr int MAX_POPUP_HEIGHT = 200; // ten rows; longer lists scroll
constexpr int ARROW_CELL = 18;        // the separator line's distance from the right edge
constexpr int ARROW_LEFT = 13;        // the arrow's top row starts this far from the right edge
constexpr int ARROW_ROWS = 4;         // 8, 6, 4 and 2 pixels wide
constexpr int TEXT_LEFT = 8;

} // namespace

DropDownList::DropDownList(const std::vector<std::string>& list, std::vector<std::unique_ptr<Dialog>>* popups,
                           SDL_Rect r)
    : Item(r), entries(list), popupList(popups), selected(0), rowHeight(ROW_HEIGHT), listHeight(0), pressed(false),
      onChange(nullptr), userData(nullptr), onOpen(nullptr), openUserData(nullptr),
      ownSurface(createWidgetSurface(r.w, r.h))
{
    setSurface(ownSurface.get());
    draw();
}

bool DropDownList::mouseDown(int x, int y)
{
    if (!hitTest(x, y)) {
        return false;
    }
    pressed = true;
    return true;
}

void DropDownList::mouseUp(int x, int y)
{
    if (hitTest(x, y) && pressed && popupList) {
        // Runs before the height is read, so a callback that calls setEntries gets a pop-up sized
        // for the new list.
        if (onOpen) {
            onOpen(openUserData, this);
        }
        // 7 entries of 20 pixels open at 140 and 10 at 200, both without a scroll bar; 12 need 240
        // and open at 200 with one.
        const int height = listHeight > MAX_POPUP_HEIGHT ? MAX_POPUP_HEIGHT : listHeight;
        const bool scrolls = listHeight > MAX_POPUP_HEIGHT;
        const SDL_Rect at = {rect.x, rect.y + rect.h, rect.w, height};
        popupList->push_back(std::make_unique<DlgDropDownList>(this, at, scrolls));
    }
    pressed = false;
}

void DropDownList::setOnChange(DropDownCallback callback, void* data)
{
    onChange = callback;
    userData = data;
}

void DropDownList::setOnOpen(DropDownOpenCallback callback, void* data)
{
    onOpen = callback;
    openUserData = data;
}

void DropDownList::setEntries(const std::vector<std::string>& list)
{
    // Copied before the entries are replaced, because the index may mean another entry in the new
    // list. The first equal name is selected again, or entry 0 when the name is gone; onChange is
    // not called.
    const std::string current = selectedName();
    entries = list;
    selected = 0;
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i] == current) {
            selected = static_cast<int>(i);
            break;
        }
    }
    draw();
}

void DropDownList::setSelected(int index)
{
    // The index is not checked: one out of range yields an empty name and a box without text.
    // onChange runs even when the index stays the same.
    selected = index;
    if (onChange) {
        onChange(userData, this);
    }
    // Drawn after the callback, so if that changes the entries or the selection again, the box
    // shows the final state.
    draw();
}

bool DropDownList::selectByName(const std::string& name)
{
    for (size_t i = 0; i < entries.size(); ++i) {
        if (entries[i] == name) {
            // Goes through setSelected, so a match also notifies the listener; a missing name
            // changes nothing.
            setSelected(static_cast<int>(i));
            return true;
        }
    }
    return false;
}

std::string DropDownList::selectedName() const
{
    if (selected < 0 || static_cast<size_t>(selected) >= entries.size()) {
        return std::string();
    }
    return entries[static_cast<size_t>(selected)];
}

int DropDownList::getRowHeight() const
{
    return rowHeight;
}

int DropDownList::getListHeight() const
{
    return listHeight;
}

std::vector<std::string> DropDownList::getEntries() const
{
    return entries;
}

void DropDownList::draw()
{
    // Multiplied in 64 bits and capped, so a huge list cannot turn the height negative.
    const long long height = static_cast<long long>(entries.size()) * rowHeight;
    listHeight = height > INT_MAX ? INT_MAX : static_cast<int>(height);

    const int w = rect.w;
    const int h = rect.h;
    {
        Painter p(ownSurface.get());
        const Uint32 black = p.rgb(0, 0, 0);
        p.framedBox(black, p.rgb(255, 255, 255));
        p.fillRect(w - ARROW_CELL, 0, 1, h, black);
        // In a box 100 wide and 20 high the separator is at column 82 and the arrow's top row
        // starts at column 87, row 8.
        p.downArrow(w - ARROW_LEFT, h / 2 - ARROW_ROWS / 2, ARROW_ROWS, black);
    }

    // An empty list has no text to show.
    if (selected < 0 || static_cast<size_t>(selected) >= entries.size()) {
        return;
    }
    const TtfFontPtr font = openFont(FONTS, POINT_SIZE, MessageChannel::StandardOutput);
    const SdlSurfacePtr text = renderText(font.get(), entries[static_cast<size_t>(selected)]);
    if (!text) {
        reportRenderFailure(MessageChannel::StandardOutput);
        return;
    }
    blitText(text.get(), ownSurface.get(), TEXT_LEFT, h / 2 - text->h / 2);
}
