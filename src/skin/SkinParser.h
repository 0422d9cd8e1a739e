#pragma once

#include "pet/State.h"

#include <cstdint>
#include <string>

class Pet;

// Reads a skin definition character by character: key=value lines, one
// record per State, records separated by an empty line. Each finished
// record goes to the Pet's buildState, which makes its own copy.
class SkinParser {
public:
    std::string value;
    std::string key;
    bool hasPrevious = false;
    char previous = 0;
    State pending; // only the fields that the keys set are used
    std::string skinName;
    Pet* pet;

    SkinParser(const std::string& skinName, Pet* pet);

    void feed(char c);
    void finish();

    // A decimal number read the way atoi reads it (leading white space,
    // optional sign, digits up to the first other character, 0 without
    // digits), but saturated to the int32 range instead of overflowing.
    static int32_t parseNumber(const std::string& text);

private:
    void buildPending();
    void applyLine();
};
