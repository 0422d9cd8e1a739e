#pragma once

#include "CheckContext.h"

// The roles Nalvu enters on cue, by the States' names: which are missing and
// what the dog then does, roles that move the wrong way, names that miss a
// role by a letter's case, and a skin with nothing to pick at random.
class RoleCheck {
public:
    explicit RoleCheck(CheckContext& context);
    void run();

private:
    CheckContext& context;
};
