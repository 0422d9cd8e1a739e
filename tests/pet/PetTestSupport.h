#pragma once

// Helpers for building Pets by hand.

#include "pet/Pet.h"
#include "skin/BuiltinSkins.h"

#include <SDL3/SDL_rect.h>
#include <SDL3/SDL_surface.h>

#include <string>
#include <vector>

struct StateSpec {
    std::string name;
    int32_t role = ROLE_NONE;
    bool interruptible = true;
    bool random = false;
    int32_t dx = 0;
    int32_t dy = 0;
    int32_t count = 4;
    int32_t interval = 100;
    int frameWidth = 120; // 0: the State has no frame surfaces at all
};

// Adds a State with `count` frames of frameWidth x 4 pixels; the Pet owns it.
inline State* addState(Pet& pet, const StateSpec& spec)
{
    pet.states.push_back(std::make_unique<State>());
    State* state = pet.states.back().get();
    state->name = spec.name;
    state->role = spec.role;
    state->interruptible = spec.interruptible;
    state->x = spec.dx;
    state->y = spec.dy;
    state->count = spec.count;
    state->interval = spec.interval;
    for (int32_t i = 0; spec.frameWidth > 0 && i < spec.count; ++i) {
        state->frames.emplace_back(SDL_CreateSurface(spec.frameWidth, 4, SDL_PIXELFORMAT_ABGR8888));
    }
    if (spec.frameWidth <= 0) {
        state->count = 0;
    }
    if (spec.role != ROLE_NONE) {
        pet.roleSlots[spec.role] = state;
    }
    if (spec.random) {
        pet.randomPool.push_back(state);
    }
    return state;
}

// Bounds of a display of `width` x `height` whose corner is at `origin`, and
// the Pet at (x, y) from that corner.
inline void placeOnDisplay(Pet& pet, SDL_Point origin, int32_t width, int32_t height, int32_t x, int32_t y)
{
    pet.screenX = origin.x;
    pet.screenY = origin.y;
    pet.screenWidth = width;
    pet.screenHeight = height;
    pet.x = origin.x + x;
    pet.y = origin.y + y;
}

inline State* findState(const Pet& pet, const std::string& name)
{
    for (const auto& state : pet.states) {
        if (state->name == name) {
            return state.get();
        }
    }
    return nullptr;
}

// The States of the built-in skins, by role, with the sizes that they have
// there: every frame 120 pixels wide.
inline void addStandardStates(Pet& pet)
{
    addState(pet, {"stay", ROLE_STAY, true, true, 0, 0, 4, 200});
    addState(pet, {"drop", ROLE_DROP, false, false, 0, 10, 4, 100});
    addState(pet, {"jump", ROLE_JUMP, false, true, 0, -7, 4, 200});
    addState(pet, {"jump_end", ROLE_JUMP_END, false, false, 0, 9, 4, 200});
    addState(pet, {"flop", ROLE_FLOP, true, false, 0, 0, 4, 100});
    addState(pet, {"hang", ROLE_HANG, false, false, 0, 0, 1, 1000});
    addState(pet, {"fast_right", ROLE_FAST_RIGHT, true, true, 5, 0, 6, 50});
    addState(pet, {"fast_left", ROLE_FAST_LEFT, true, true, -5, 0, 6, 50});
    addState(pet, {"right", ROLE_NONE, true, true, 1, 0, 6, 200});
    addState(pet, {"left", ROLE_NONE, true, true, -1, 0, 6, 200});
}

// The names of the Pet's States, in definition order.
inline std::vector<std::string> stateNames(const Pet& pet)
{
    std::vector<std::string> names;
    for (const auto& state : pet.states) {
        names.push_back(state->name);
    }
    return names;
}

// Whether the Pet shows the built-in skin that a skin without States gives
// way to: its States, and a picture to see.
inline bool showsFallbackSkin(const Pet& pet)
{
    const Pet builtin(builtinSkins[0].name);
    return !pet.states.empty() && stateNames(pet) == stateNames(builtin) && pet.currentFrame() != nullptr;
}

// The line that says a skin gave way to the built-in one.
inline std::string fallbackLine(const std::string& skin)
{
    return "Skin \"" + skin + "\" has no dog to show: showing the built-in skin " + builtinSkins[0].name + " instead";
}
