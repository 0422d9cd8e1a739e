/*
 * Builds the pop-up from a snapshot of its owner's entries and keeps list, scroll bar and owner in
 * step. A pressed row travels from the list through listSelected to the owner, whose own callback
 * may run before the pop-up is marked closed. Dragging the bar and turning the wheel both end in
 * scrollTo with the bar's value, a pixel offset. The owner is kept as a bare pointer and must
 * outlive the pop-up.
 */
#include "ui/DlgDropDownList.h"

#include "ui/DropDownList.h"
#include "ui/Frame.h"
#include "ui/Listbox.h"
#include "ui/Scrollbar.h"
#include "ui/WidgetSurface.h"

#include <algorithm>
#include <climits>

namespace {

constexpr int SCROLLBAR_WIDTH = 18;
constexpr Uint8 BLANK_BYTE = 0xFF; // opaque white behind the list

} // namespace

DlgDropDownList::DlgDropDownList(DropDownList* dropDown, SDL_Rect r, bool withScrollbar) : owner(dropDown)
{
    rect = r;
    background.reset(createWidgetSurface(r.w, r.h));
    fillSurfaceBytes(background.get(), BLANK_BYTE);
    surface.reset(createWidgetSurface(r.w, r.h)); // the background's size

    const int listWidth = withScrollbar ? r.w - SCROLLBAR_WIDTH : r.w;
    const std::vector<std::string> entries = owner ? owner->getEntries() : std::vector<std::string>();
    const int rowHeight = owner ? owner->getRowHeight() : 0;
    const int listHeight = owner ? owner->getListHeight() : 0;

    // The frame must be added before the scroll bar: the accessors find the parts by position, the
    // frame at 0 and the bar at 1, and cast without checking the type.
    Frame* view = addItem(std::make_unique<Frame>(SDL_Rect{0, 0, listWidth, r.h}));
    // The list shows the frame's window of its rows and draws only those.
    Listbox* list = view->addChild(std::make_unique<Listbox>(entries, rowHeight, SDL_Rect{0, 0, listWidth, r.h}));
    list->setOnSelect(&DlgDropDownList::listSelected, this);

    if (withScrollbar) {
        // The second argument is the height that does not fit: 15 rows of 20 pixels in a 200 pixel
        // pop-up give 100.
        Scrollbar* bar = addItem(std::make_unique<Scrollbar>(0, listHeight - r.h, 0,
                                                             SDL_Rect{r.w - SCROLLBAR_WIDTH, 0, SCROLLBAR_WIDTH, r.h}));
        bar->setOnChange(&DlgDropDownList::scrolled, this);
    }
    closed = false;
}

Frame* DlgDropDownList::frame()
{
    return items.empty() ? nullptr : static_cast<Frame*>(items[0].get());
}

Listbox* DlgDropDownList::listbox()
{
    Frame* view = frame();
    return view ? static_cast<Listbox*>(view->child(0)) : nullptr;
}

Scrollbar* DlgDropDownList::scrollbar()
{
    return items.size() < 2 ? nullptr : static_cast<Scrollbar*>(items[1].get());
}

void DlgDropDownList::listSelected(void* popup)
{
    DlgDropDownList* self = static_cast<DlgDropDownList*>(popup);
    Listbox* list = self->listbox();
    if (self->owner && list) {
        // The pop-up must survive this call, as it is still used below; closing only sets a flag.
        self->owner->setSelected(list->getSelected());
    }
    self->setClosed(true);
}

void DlgDropDownList::scrolled(void* popup)
{
    DlgDropDownList* self = static_cast<DlgDropDownList*>(popup);
    Listbox* list = self->listbox();
    Scrollbar* bar = self->scrollbar();
    if (list && bar) {
        list->scrollTo(bar->value());
    }
}

void DlgDropDownList::mouseWheel(int, int, int steps)
{
    // Turning the wheel away from the user shows the rows above.
    scrollRows(static_cast<int>(std::max(-100000LL, std::min(100000LL, -static_cast<long long>(steps) * WHEEL_ROWS))));
}

void DlgDropDownList::scrollRows(int rows)
{
    Listbox* list = listbox();
    Scrollbar* bar = scrollbar();
    if (!list || !bar) {
        return;
    }
    const long long target = static_cast<long long>(bar->value()) + static_cast<long long>(rows) * list->rowHeight;
    bar->setValue(static_cast<int>(std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, target))));
    // Takes the value back from the bar rather than the computed target, so the list cannot differ
    // from what the bar shows.
    list->scrollTo(bar->value());
}
