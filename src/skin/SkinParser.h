#pragma once

#include "skin/StateRecord.h"

#include <cstdint>
#include <functional>
#include <string>

// Reads a skin definition character by character: key=value lines, one
// record per State, records separated by an empty line. Each finished
// record goes to `onRecord`; fields that the next record does not set keep
// the previous record's values, except its name, sound and loop flag.
class SkinParser {
public:
    using RecordCallback = std::function<void(const StateRecord& record)>;

    std::string value;
    std::string key;
    bool hasPrevious = false;
    char previous = 0;
    StateRecord pending;
    RecordCallback onRecord; // may be empty: the records are read and dropped

    explicit SkinParser(RecordCallback onRecord = nullptr);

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
