#pragma once

#include "sdl/SdlPtr.h"
#include "state/SoundClip.h"

#include <cstdint>
#include <string>
#include <vector>

// What a skin definition says of one State.
struct StateFields {
    std::string name;
    std::string img_name;
    int32_t count = 0;
    int32_t interval = 0;
    int32_t x = 0;
    int32_t y = 0;
    std::string sound;
};

// Role numbers: the slot of a State in the Pet's RoleSlots. The skin loader
// gives a State its role from its name; 0 is an ordinary behaviour.
enum Role : int32_t {
    ROLE_NONE = 0,
    ROLE_STAY = 1,
    ROLE_DROP = 2,
    ROLE_JUMP = 3,
    ROLE_JUMP_END = 4,
    ROLE_FLOP = 5,
    ROLE_HANG = 6,
    ROLE_FAST_RIGHT = 7,
    ROLE_FAST_LEFT = 8,
    ROLE_COUNT = 9
};

// One behaviour of a skin with its animation: the definition's fields, and
// what the loader made of them. A State owns its frames and its clip, so it
// is never copied; whoever holds the skin holds its States by pointer.
struct State : StateFields {
    int32_t role = ROLE_NONE;
    bool interruptible = true;
    std::vector<SdlSurfacePtr> frames; // `count` entries; an entry may be null
    SoundClip clip;

    State() = default;
    State(const State&) = delete;
    State& operator=(const State&) = delete;
};

// Nine non-owning State pointers indexed by role number; slot 0 stays empty.
using RoleSlots = std::vector<State*>;
