#pragma once

#include "skin/StateRecord.h"

#include <array>
#include <cstdint>
#include <functional>
#include <string>

// The keys a record understands, in the order of their fields.
enum class RecordKey {
    NAME,
    IMG_NAME,
    COUNT,
    INTERVAL,
    X,
    Y,
    SOUND,
    LOOP,
};
constexpr int RECORD_KEY_TOTAL = 8;

// Reads a skin definition character by character: key=value lines, one
// record per State, records separated by an empty line. Each finished
// record goes to `onRecord`; fields that the next record does not set keep
// the previous record's values, except its name, sound and loop flag.
class SkinParser {
public:
    // One line as it was applied, for whoever explains a definition to its
    // author. `key` is the key in force: the text before the line's last
    // "=", or the key of an earlier line when this one has no "=".
    struct Line {
        int32_t number = 0; // from 1
        std::string key;
        std::string value;
        int32_t equalsSigns = 0; // on this line
        int keyIndex = -1;       // a RecordKey, or -1 for a key the parser ignores
    };
    using RecordCallback = std::function<void(const StateRecord& record)>;
    using LineCallback = std::function<void(const Line& line)>;

    // The key texts, indexed by RecordKey.
    static const std::array<const char*, RECORD_KEY_TOTAL> KEY_NAMES;

    std::string value;
    std::string key;
    bool hasPrevious = false;
    char previous = 0;
    StateRecord pending;
    RecordCallback onRecord; // may be empty: the records are read and dropped
    LineCallback onLine;     // may be empty

    // Where the text is and where `pending` got its fields: the line being
    // read, the "=" signs on it so far, the first line read since the last
    // record was built, and the line that set each field (by RecordKey; 0
    // while a field holds its starting value or was cleared after a record).
    int32_t line = 1;
    int32_t equalsSigns = 0;
    int32_t pendingStart = 1;
    std::array<int32_t, RECORD_KEY_TOTAL> pendingLines{};

    explicit SkinParser(RecordCallback onRecord = nullptr);

    void feed(char c);
    void finish();

    // A decimal number read the way atoi reads it (leading white space,
    // optional sign, digits up to the first other character, 0 without
    // digits), but saturated to the int32 range instead of overflowing.
    static int32_t parseNumber(const std::string& text);
    // The RecordKey of a key text (exact, case-sensitive), or -1.
    static int findKey(const std::string& key);

private:
    void buildPending();
    void applyLine();
};
