#pragma once

#include "ui/Button.h"

#include <string>

// A toggling Button drawn as a square sunken box at the left end of its
// rect, with a black tick while checked or held, and the label to its right.
// `colour` is kept but not used by this look.
class Checkbox : public Button {
public:
    Checkbox(const std::string& label, int colour, SDL_Rect rect);

    // Rebuilds both looks: `normalSurface` the empty box, `pressedSurface`
    // the box with the tick.
    void draw() override;

    // Whether the interior pixel (x, y) of a box with edge width `edge`
    // belongs to the tick.
    static bool onTick(float x, float y, float edge);
};
