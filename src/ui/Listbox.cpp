/*
 * Paints a scrolled window of text rows and turns a press into a row index. scrollTop links the
 * two: drawing subtracts it to place a row in the window, and a press adds it to find the row
 * under the pointer. The surface is made once and repainted in place, so the pointer set as the
 * current image stays valid.
 */
#include "ui/Listbox.h"

#include "ui/Painter.h"
#include "ui/Text.h"
#include "ui/WidgetSurface.h"

#include <algorithm>

namespace {

const std::vector<std::string> FONTS = {"ariblk.ttf", "FreeSans.ttf", "DejaVuSans.ttf"};
constexpr float POINT_SIZE = 14.0f;
constexpr int TEXT_LEFT = 8;

} // namespace

Listbox::Listbox(const std::vector<std::string>& list, int height, SDL_Rect r)
    : Item(r), entries(list), selected(-1), rowHeight(height), scrollTop(0), onSelect(nullptr), userData(nullptr),
      ownSurface(createWidgetSurface(r.w, r.h))
{
    setSurface(ownSurface.get());
    draw();
}

long long Listbox::contentHeight() const
{
    const long long rows = rowHeight > 0 ? static_cast<long long>(entries.size()) * rowHeight : 0;
    return std::max<long long>(rows, rect.h);
}

void Listbox::scrollTo(int top)
{
    const long long last = std::max<long long>(0, contentHeight() - rect.h);
    // The smaller of an int and `last` fits an int, even when the column is taller than INT_MAX.
    const int clamped = static_cast<int>(std::min<long long>(std::max(top, 0), last));
    if (clamped != scrollTop) {
        scrollTop = clamped;
        draw();
    }
}

void Listbox::draw()
{
    if (!ownSurface) {
        return; // nothing to draw the rows into
    }
    const long long bottom = contentHeight() - 1;
    {
        // The column's frame: its sides, and its top and bottom rows where
        // the window shows them.
        Painter p(ownSurface.get());
        // This block ends the painter before the text goes in: it may hold the surface lock, and
        // SDL surfaces must not be blitted while locked.
        const Uint32 black = p.rgb(0, 0, 0);
        p.framedBox(black, p.rgb(255, 255, 255));
        // framedBox has just drawn this line black; away from the column's top it turns white
        // again.
        p.fillRect(1, 0, rect.w - 2, 1, scrollTop == 0 ? black : p.rgb(255, 255, 255));
        p.fillRect(1, rect.h - 1, rect.w - 2, 1, scrollTop + rect.h - 1 == bottom ? black : p.rgb(255, 255, 255));
    }
    if (rowHeight <= 0 || entries.empty()) {
        return;
    }
    const TtfFontPtr font = openFont(FONTS, POINT_SIZE, MessageChannel::StandardOutput);
    if (!font) {
        return;
    }
    // A row's text may reach a little below its row, so the row above the
    // window is drawn too.
    const size_t first = static_cast<size_t>(std::max(0, scrollTop / rowHeight - 1));
    for (size_t i = first; i < entries.size(); ++i) {
        // With rows of 20 and scrollTop 50, row 1 gets top -30 and row 3 gets 10.
        const long long top = static_cast<long long>(i) * rowHeight - scrollTop;
        if (top >= rect.h) {
            break;
        }
        const SdlSurfacePtr text = renderText(font.get(), entries[i]);
        if (!text) {
            reportRenderFailure(MessageChannel::StandardOutput);
            continue;
        }
        blitText(text.get(), ownSurface.get(), TEXT_LEFT, static_cast<int>(top));
    }
}

bool Listbox::mouseDown(int x, int y)
{
    // Without a positive row height no press can name a row.
    if (rowHeight <= 0 || !(rect.x < x && static_cast<long long>(x) < static_cast<long long>(rect.x) + rect.w)) {
        return false;
    }
    const long long inWindow = static_cast<long long>(y) - rect.y;
    const long long inColumn = inWindow + scrollTop;
    if (inWindow < 0 || inWindow >= rect.h || inColumn <= 0 || inColumn >= contentHeight()) {
        return false;
    }
    // Rows of 20, scrollTop 50 and a press 15 below the window's top give 65 / 20, row 3.
    selected = static_cast<int>(inColumn / rowHeight);
    // `selected` is set by now, so the callback can read it; pressing the same row again calls it
    // too.
    if (onSelect) {
        onSelect(userData);
    }
    return true;
}

void Listbox::setOnSelect(SelectCallback callback, void* data)
{
    onSelect = callback;
    userData = data;
}

int Listbox::getSelected() const
{
    return selected;
}
