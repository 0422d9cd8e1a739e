/*
 * Draws a button's raised and sunken looks up front, then answers the mouse by switching which one
 * the item shows. A press sets the pressed flag and a release clears it, with the callbacks run in
 * between; refreshSurface picks the look from pressed and checked. Label and colour are read only
 * while drawing, so changing them needs another draw.
 */
#include "ui/Button.h"

#include "ui/Painter.h"
#include "ui/Text.h"
#include "ui/WidgetSurface.h"

namespace {

const std::vector<std::string> FONTS = {"DejaVuSans.ttf", "ariblk.ttf", "FreeSans.ttf", "arial.ttf"};
constexpr float POINT_SIZE = 10.0f;
constexpr int RING_STEP = 50; // how much lighter / darker the bevel rings are

} // namespace

Button::Button(const std::string& text, int c, SDL_Rect r)
    : Item(r), label(text), colour(c), toggle(false), pressed(false), checked(false), pressButton(0), onClick(nullptr),
      onPress(nullptr), onRelease(nullptr), userData(nullptr)
{
    // A subclass's override cannot run during base construction, so Checkbox draws again from its
    // own constructor.
    Button::draw(); // shows normalSurface
}

int Button::lighter(int c)
{
    // Saturates at 255: 100 gives 150, but 230 is above 205 and gives 255. Wrapping past 255 would
    // spoil the other colour components.
    return c > 255 - RING_STEP ? 255 : c + RING_STEP;
}

int Button::darker(int c)
{
    return c < RING_STEP ? 0 : c - RING_STEP;
}

void Button::releaseLooks()
{
    // The item must let go of its image first, since it may point at one of the two surfaces
    // destroyed next.
    setSurface(nullptr);
    normalSurface.reset();
    pressedSurface.reset();
}

void Button::draw()
{
    releaseLooks();
    normalSurface.reset(createWidgetSurface(rect.w, rect.h));
    pressedSurface.reset(createWidgetSurface(rect.w, rect.h));

    const int r = colour & 0xFF;
    const int g = (colour >> 8) & 0xFF;
    const int b = (colour >> 16) & 0xFF;
    {
        Painter up(normalSurface.get());
        const Uint32 face = up.rgb(r, g, b);
        up.bevel(up.rgb(0, 0, 0), up.rgb(lighter(r), lighter(g), lighter(b)), up.rgb(darker(r), darker(g), darker(b)),
                 face, face);
    }
    {
        Painter down(pressedSurface.get());
        down.bevel(down.rgb(0, 0, 0), down.rgb(darker(r), darker(g), darker(b)),
                   down.rgb(lighter(r), lighter(g), lighter(b)), down.rgb(r, g, b), down.rgb(255, 255, 255));
    }

    // The label is centred the same way on both looks: pressing does not shift it.
    drawLabel(MessageChannel::StandardOutput, [](const SDL_Rect& r, int w, int h) {
        return SDL_Point{r.w / 2 - w / 2, r.h / 2 - h / 2};
    });
    refreshSurface();
}

void Button::drawLabel(MessageChannel channel, LabelPlace place)
{
    const TtfFontPtr font = openFont(FONTS, POINT_SIZE, channel);
    const SdlSurfacePtr text = renderText(font.get(), label);
    if (!text) {
        // Without a label image both looks stay usable, just blank, and draw still goes on to show
        // one.
        reportRenderFailure(channel);
        return;
    }
    const SDL_Point at = place(rect, text->w, text->h);
    blitText(text.get(), normalSurface.get(), at.x, at.y);
    blitText(text.get(), pressedSurface.get(), at.x, at.y);
}

bool Button::mouseDown(int x, int y)
{
    if (!hitTest(x, y)) {
        return false;
    }
    // Set before the callback, so that onPress can cancel the press by clearing it; the look is
    // chosen from the flag afterwards.
    pressed = true;
    if (onPress) {
        onPress(userData, this);
        if (pressed) {
            setSurface(pressedSurface.get());
        } else {
            refreshSurface();
        }
    } else {
        setSurface(pressedSurface.get());
    }
    return true;
}

void Button::mouseUp(int x, int y)
{
    if (!pressed) {
        return;
    }
    if (hitTest(x, y)) {
        if (toggle) {
            // Flipped before onClick, so the callback already reads the new state from isChecked.
            checked = !checked;
        }
        if (onClick) {
            onClick(userData, this);
        }
    }
    // Runs for a release outside the button too, which gives no click. The button is still used
    // after these callbacks, so they must not destroy it.
    if (onRelease) {
        onRelease(userData, this);
    }
    pressed = false;
    refreshSurface();
}

void Button::mouseButtonDown(int x, int y, int button)
{
    if (mouseDown(x, y)) {
        pressButton = button;
    }
}

void Button::mouseButtonUp(int x, int y, int button)
{
    // Only the mouse button that made the last accepted press can end it: a press with 1 ignores
    // the release of 3.
    if (pressed && button == pressButton) {
        mouseUp(x, y);
    }
}

void Button::setOnClick(ButtonCallback callback, void* data)
{
    onClick = callback;
    userData = data;
}

void Button::setOnPress(ButtonCallback callback, void* data)
{
    onPress = callback;
    userData = data;
}

void Button::setOnRelease(ButtonCallback callback, void* data)
{
    onRelease = callback;
    userData = data;
}

void Button::setChecked(bool c)
{
    checked = c;
    refreshSurface();
}

bool Button::isChecked() const
{
    return checked;
}

void Button::refreshSurface()
{
    setSurface((pressed || checked) ? pressedSurface.get() : normalSurface.get());
}

std::string Button::getLabel() const
{
    return label;
}

void Button::setLabel(const std::string& text)
{
    label = text;
}

void Button::setColour(int c)
{
    colour = c;
}
