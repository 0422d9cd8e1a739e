#pragma once

#include <cstdint>
#include <string>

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

// One record of a skin definition, as the parser has read it so far: the
// State's fields and its sound's loop flag. The loader builds a State from
// each finished record.
struct StateRecord : StateFields {
    bool loop = false;
};
