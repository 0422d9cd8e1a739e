#pragma once

#include "sdl/SdlPtr.h"
#include "ui/Item.h"

// Called with the registered user data after every recomputation.
using ScrollCallback = void (*)(void* userData);

// Chooses a value between `minimum` and `maximum` by the place of a black
// thumb on a white track with a black outline. A press anywhere on the bar
// starts tracking; the thumb then follows the pointer's displacement.
class Scrollbar : public Item {
public:
    // Runs along y when rect.h > rect.w, otherwise along x. `v` is not clamped.
    Scrollbar(int minimum, int maximum, int v, SDL_Rect rect);
    Scrollbar(const Scrollbar&) = delete;
    Scrollbar& operator=(const Scrollbar&) = delete;

    bool mouseDown(int x, int y) override;
    void mouseUp(int x, int y) override;
    void mouseMove(int x, int y) override;

    int value() const;
    // The thumb's place from the bar's start: (L - thumbLength) x
    // (value - minimum) / (maximum - minimum), rounded toward zero. 0 when
    // the range is empty or the bar is not longer than the thumb.
    int thumbPosition() const;
    // Sets the value from a thumb position, clamped to the range.
    void setFromPosition(int p);
    // Sets the value, clamped to the range, and redraws; nobody is notified.
    void setValue(int v);
    void setOnChange(ScrollCallback callback, void* data);
    // Redraws the bar into its surface.
    void draw();

    bool vertical;
    int minimum;
    int maximum;
    int currentValue; // the bar's value
    int thumbLength;
    int trackOffset; // at the press: pointer coordinate along the bar minus thumb position
    bool tracking;
    ScrollCallback onChange;
    void* userData;
    SdlSurfacePtr ownSurface; // redrawn in place

private:
    int length() const;
    int along(int x, int y) const;
    // Recomputes the value from the pointer, redraws and notifies.
    void follow(int x, int y);
};
