#pragma once

#include "state/State.h"

#include <memory>
#include <vector>

// What the skin loader gives: the skin's States in definition order, the
// role slots and the States that may be drawn at random (both pointing into
// `states`).
struct LoadedSkin {
    std::vector<std::unique_ptr<State>> states;
    RoleSlots roleSlots = RoleSlots(ROLE_COUNT, nullptr);
    std::vector<State*> randomPool;
};
