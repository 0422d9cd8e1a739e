#pragma once

#include "state/State.h"

// One record of a skin definition, as the parser has read it so far: the
// State's fields and its sound's loop flag. The loader builds a State from
// each finished record.
struct StateRecord : StateFields {
    bool loop = false;
};
