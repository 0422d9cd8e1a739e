#pragma once

#include "sdl/SdlPtr.h"
#include "ui/Item.h"
#include "ui/Text.h"

#include <string>

class Button;

// Called with the registered user data and the button that reports.
using ButtonCallback = void (*)(void* userData, Button* source);

// A push button: a label on a bevelled face of one base colour, raised while
// up and sunken (dithered with white) while held. With `toggle` set, every
// click flips `checked`. Both looks are built once; presses only switch.
class Button : public Item {
public:
    // `colour`: red in bits 0-7, green in 8-15, blue in 16-23 (see fromRgb).
    Button(const std::string& label, int colour, SDL_Rect rect);

    bool mouseDown(int x, int y) override;
    void mouseUp(int x, int y) override;
    void mouseButtonDown(int x, int y, int button) override;
    void mouseButtonUp(int x, int y, int button) override;
    // Rebuilds both looks (releasing the previous pair) and shows the one
    // the current state calls for.
    virtual void draw();

    // Each setter also replaces the one user-data pointer shared by all three.
    void setOnClick(ButtonCallback callback, void* data);
    void setOnPress(ButtonCallback callback, void* data);
    void setOnRelease(ButtonCallback callback, void* data);
    // Sets `checked` and shows the matching look; calls no callback.
    void setChecked(bool c);
    bool isChecked() const;
    // Shows `pressedSurface` while pressed or checked, else `normalSurface`.
    void refreshSurface();
    std::string getLabel() const;
    // These two take effect at the next `draw`.
    void setLabel(const std::string& text);
    void setColour(int c);

    // The `colour` of a colour written 0xRRGGBB.
    static constexpr int fromRgb(Uint32 rrggbb)
    {
        return static_cast<int>(((rrggbb >> 16) & 0xFF) | (rrggbb & 0xFF00) | ((rrggbb & 0xFF) << 16));
    }

    // The bevel's ring colours for one colour component.
    static int lighter(int c);
    static int darker(int c);

    std::string label;
    int colour;
    SdlSurfacePtr normalSurface;  // the look while up
    SdlSurfacePtr pressedSurface; // the look while held or checked
    bool toggle;
    bool pressed;
    bool checked;
    int pressButton; // the mouse button of the last press taken by mouseButtonDown
    ButtonCallback onClick;
    ButtonCallback onPress;
    ButtonCallback onRelease;
    void* userData;

protected:
    // Where a label of the given size goes in a widget of `rect`'s size.
    using LabelPlace = SDL_Point (*)(const SDL_Rect& rect, int textWidth, int textHeight);

    // Releases both looks, leaving the item without an image.
    void releaseLooks();
    // Renders the label once in the button family's font and blits it into
    // both looks at `place`; failures are reported on `channel`.
    void drawLabel(MessageChannel channel, LabelPlace place);
};
