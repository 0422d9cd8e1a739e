#pragma once

#include <cstdint>
#include <string>

// The fields of one record of a skin definition, as the parser has read them
// so far. The loader builds a State from each finished record.
struct StateRecord {
    std::string name;
    std::string img_name;
    int32_t count = 0;
    int32_t interval = 0;
    int32_t x = 0;
    int32_t y = 0;
    std::string sound;
    bool loop = false;
};
