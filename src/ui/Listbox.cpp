#include "ui/Listbox.h"

#include "ui/Painter.h"
#include "ui/Text.h"
#include "ui/WidgetSurface.h"

#include <climits>

namespace {

const std::vector<std::string> FONTS = {"ariblk.ttf", "FreeSans.ttf", "DejaVuSans.ttf"};
constexpr float POINT_SIZE = 14.0f;
constexpr int TEXT_LEFT = 8;

} // namespace

Listbox::Listbox(const std::vector<std::string>& list, int height, SDL_Rect r)
    : Item(r), entries(list), selected(-1), rowHeight(height), onSelect(nullptr), userData(nullptr),
      ownSurface(createWidgetSurface(r.w, r.h))
{
    setSurface(ownSurface.get());
    draw();
}

void Listbox::draw()
{
    {
        Painter p(ownSurface.get());
        p.framedBox(p.rgb(0, 0, 0), p.rgb(255, 255, 255));
    }
    if (!ownSurface) {
        return; // nothing to draw the rows into
    }
    const TtfFontPtr font = openFont(FONTS, POINT_SIZE, MessageChannel::StandardOutput);
    if (!font) {
        return;
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        const long long top = static_cast<long long>(i) * rowHeight;
        const SdlSurfacePtr text = renderText(font.get(), entries[i]);
        if (!text) {
            reportRenderFailure(MessageChannel::StandardOutput);
            continue;
        }
        if (top >= INT_MIN && top <= INT_MAX) {
            blitText(text.get(), ownSurface.get(), TEXT_LEFT, static_cast<int>(top));
        }
    }
}

bool Listbox::mouseDown(int x, int y)
{
    // Without a positive row height no press can name a row.
    if (!hitTest(x, y) || rowHeight <= 0) {
        return false;
    }
    selected = static_cast<int>((static_cast<long long>(y) - rect.y) / rowHeight);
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
