#pragma once

#include "app/PixelScale.h"

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_mouse.h>
#include <SDL3/SDL_timer.h>

class Pet;
class DlgMainMenu;

// The mouse on the companion and the settings window: pick the dog up with
// any button, carry it wherever the pointer goes, drop it with a release
// anywhere; a second press within 300 ms opens the
// menu; hovering makes it run away when that switch is on; presses and
// releases on the settings window go to the menu, and so does the wheel
// turned over it.
class PointerInput {
public:
    static constexpr Uint64 DOUBLE_CLICK_MS = 300;
    static constexpr float WHEEL_NOTCH_LIMIT = 100000.0f;

    SDL_WindowID companionId = 0;
    // Window positions are the screen's; the dog and the menu count in their own pixels.
    PixelScale scale;
    bool dragging = false;
    float grabX = 0; // pointer position inside the companion window at the press
    float grabY = 0;
    Uint64 lastPressTime = 0; // previous press on the companion; 0 before the first
    float wheelLeft = 0;      // a fraction of a notch not yet passed on (smooth wheels, touchpads)

    // Where time and the global pointer come from; tests replace them.
    Uint64 (*ticks)() = SDL_GetTicks;
    SDL_MouseButtonFlags (*globalMouse)(float* x, float* y) = SDL_GetGlobalMouseState;

    // Handles one button, motion or wheel event; other events are ignored.
    void handle(const SDL_Event& event, Pet& pet, DlgMainMenu& menu);
    // While dragging, once a pass: the dog goes where the pointer is, also
    // when no motion reaches the program. A fast flick leaves the window
    // before it follows, and SDL then stops reporting motion (the dog's
    // window never has the keyboard focus that SDL's mouse capture needs).
    void follow(Pet& pet);

private:
    void buttonDown(const SDL_MouseButtonEvent& event, Pet& pet, DlgMainMenu& menu);
    void buttonUp(const SDL_MouseButtonEvent& event, Pet& pet, DlgMainMenu& menu);
    void motion(const SDL_MouseMotionEvent& event, Pet& pet, DlgMainMenu& menu);
    void wheel(const SDL_MouseWheelEvent& event, DlgMainMenu& menu);
};
