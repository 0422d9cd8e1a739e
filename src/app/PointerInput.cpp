#include "app/PointerInput.h"

#include "menu/DlgMainMenu.h"
#include "pet/Pet.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

void PointerInput::handle(const SDL_Event& event, Pet& pet, DlgMainMenu& menu)
{
    switch (event.type) {
    case SDL_EVENT_MOUSE_BUTTON_DOWN: buttonDown(event.button, pet, menu); break;
    case SDL_EVENT_MOUSE_BUTTON_UP: buttonUp(event.button, pet, menu); break;
    case SDL_EVENT_MOUSE_MOTION:
        // Motion over the settings window never reaches the menu; while the
        // dog is carried, motion anywhere moves it.
        if (dragging || event.motion.windowID == companionId) {
            motion(event.motion, pet, menu);
        }
        break;
    case SDL_EVENT_MOUSE_WHEEL: wheel(event.wheel, menu); break;
    default: break;
    }
}

void PointerInput::buttonDown(const SDL_MouseButtonEvent& event, Pet& pet, DlgMainMenu& menu)
{
    if (event.windowID != companionId) {
        menu.mouseDown(scale.toModel(event.x), scale.toModel(event.y));
        return;
    }
    SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "btn down");
    pet.setRole(ROLE_HANG);
    grabX = event.x;
    grabY = event.y;
    const Uint64 now = ticks();
    if (now - lastPressTime < DOUBLE_CLICK_MS) {
        menu.setClosed(false);
    }
    lastPressTime = now;
    dragging = true;
}

void PointerInput::buttonUp(const SDL_MouseButtonEvent& event, Pet& pet, DlgMainMenu& menu)
{
    if (!dragging) {
        menu.mouseUp(scale.toModel(event.x), scale.toModel(event.y));
        return;
    }
    SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "btn up");
    pet.setRole(ROLE_DROP);
    pet.release(ticks());
    dragging = false;
}

void PointerInput::motion(const SDL_MouseMotionEvent& event, Pet& pet, DlgMainMenu& menu)
{
    if (dragging) {
        follow(pet);
        return;
    }
    if (menu.runAwayFromMouse()) {
        SDL_Surface* frame = pet.currentFrame();
        const float half = frame ? static_cast<float>(frame->w) / 2.0f : 0.0f;
        pet.runAway(event.x / static_cast<float>(scale.factor) < half ? 1 : -1);
    }
}

void PointerInput::follow(Pet& pet)
{
    if (!dragging) {
        return;
    }
    // The desktop position, not an event's: the window moves under the
    // pointer, so its own coordinates lag one pass behind.
    float globalX = 0;
    float globalY = 0;
    globalMouse(&globalX, &globalY);
    pet.x = scale.toModel(globalX - grabX);
    pet.y = scale.toModel(globalY - grabY);
}

void PointerInput::wheel(const SDL_MouseWheelEvent& event, DlgMainMenu& menu)
{
    if (event.windowID == companionId) {
        return;
    }
    const float turned = event.direction == SDL_MOUSEWHEEL_FLIPPED ? -event.y : event.y;
    // No list is longer than this many notches; a wild value must not
    // overflow the conversion below.
    wheelLeft = SDL_clamp(wheelLeft + turned, -WHEEL_NOTCH_LIMIT, WHEEL_NOTCH_LIMIT);
    const int steps = static_cast<int>(wheelLeft); // whole notches, toward zero
    if (steps == 0) {
        return;
    }
    wheelLeft -= static_cast<float>(steps);
    menu.mouseWheel(scale.toModel(event.mouse_x), scale.toModel(event.mouse_y), steps);
}
