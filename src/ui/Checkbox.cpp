#include "ui/Checkbox.h"

#include "ui/Painter.h"
#include "ui/Text.h"
#include "ui/WidgetSurface.h"

namespace {

constexpr double EDGE_DIVISOR = 12.0; // the box's height / the sunken edge's width
constexpr int LABEL_GAP = 8;          // pixels between the box and the label

// The tick, in units of the edge width: a short stroke falling to the right
// from column 3, and a long one rising from column 5.5 up to column 10.
constexpr double TICK_LEFT = 3.0;
constexpr double TICK_BEND = 5.5;
constexpr double TICK_RIGHT = 10.0;
constexpr double SHORT_TOP = 1.5;
constexpr double SHORT_BOTTOM = 4.5;
constexpr double LONG_TOP = 7.0;
constexpr double LONG_BOTTOM = 10.0;

} // namespace

Checkbox::Checkbox(const std::string& text, int c, SDL_Rect r) : Button(std::string(text), c, r)
{
    toggle = true;
    releaseLooks();
    Checkbox::draw(); // shows the empty box
}

bool Checkbox::onTick(float x, float y, float z)
{
    const double zd = z;
    if (!(x >= static_cast<float>(TICK_LEFT * zd) && x < static_cast<float>(TICK_RIGHT * zd))) {
        return false;
    }
    if (x < static_cast<float>(TICK_BEND * zd)) {
        const float top = static_cast<float>(SHORT_TOP * zd + x);
        const float bottom = static_cast<float>(SHORT_BOTTOM * zd + x);
        return top <= y && y < bottom;
    }
    const double t = static_cast<double>(static_cast<long long>(x - TICK_BEND * zd));
    return static_cast<float>(LONG_TOP * zd - t) <= y && y < static_cast<float>(LONG_BOTTOM * zd - t);
}

void Checkbox::draw()
{
    releaseLooks();
    normalSurface.reset(createWidgetSurface(rect.w, rect.h));
    pressedSurface.reset(createWidgetSurface(rect.w, rect.h));

    const float size = static_cast<float>(rect.h);
    const float edge = static_cast<float>(rect.h / EDGE_DIVISOR);
    for (int look = 0; look < 2; ++look) {
        Painter p(look == 0 ? normalSurface.get() : pressedSurface.get());
        const Uint32 white = p.rgba(255, 255, 255, 255);
        Painter::SunkenBox colours;
        colours.outside = p.rgba(0, 0, 0, 0);
        colours.light = p.rgba(212, 208, 200, 255);
        colours.shadow = p.rgba(128, 128, 128, 255);
        colours.deepShadow = p.rgba(64, 64, 64, 255);
        colours.inside = white;
        colours.mark = look == 0 ? white : p.rgba(0, 0, 0, 255);
        p.sunkenBox(size, edge, colours, &Checkbox::onTick);
    }

    // The label sits right of the box, on the transparent part.
    drawLabel(MessageChannel::Log, [](const SDL_Rect& r, int, int h) {
        return SDL_Point{r.h + LABEL_GAP, r.h / 2 - h / 2};
    });
    refreshSurface();
}
