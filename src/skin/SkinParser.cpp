/*
 * Parses key=value text one character at a time. feed gathers characters in `value`; "=" moves
 * them to `key`, and a line break makes applyLine store the pair in `pending`. An empty line hands
 * `pending` to onRecord. finish has to follow the last character, since a record with no empty
 * line after it comes out only there.
 */
#include "skin/SkinParser.h"

#include <cstring>
#include <limits>
#include <utility>

const std::array<const char*, RECORD_KEY_TOTAL> SkinParser::KEY_NAMES = {
    "name", "img_name", "count", "interval", "x", "y", "sound", "loop",
};

SkinParser::SkinParser(RecordCallback onRecord) : onRecord(std::move(onRecord)) { }

int SkinParser::findKey(const std::string& key)
{
    for (int i = 0; i < RECORD_KEY_TOTAL; ++i) {
        if (key == KEY_NAMES[i]) {
            return i;
        }
    }
    return -1;
}

int32_t SkinParser::parseNumber(const std::string& text)
{
    size_t i = 0;
    const size_t n = text.size();
    // The C locale's white space, as atoi skips it.
    while (i < n && (text[i] == ' ' || (text[i] >= '\t' && text[i] <= '\r'))) {
        ++i;
    }
    bool negative = false;
    if (i < n && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // Accumulate as a negative number so INT32_MIN fits, and stop growing
    // once the limit is passed.
    const int64_t limit =
        negative ? -static_cast<int64_t>(std::numeric_limits<int32_t>::min()) : std::numeric_limits<int32_t>::max();
    int64_t magnitude = 0;
    while (i < n && text[i] >= '0' && text[i] <= '9') {
        // For "99999999999" growth stops at 9999999999, the first value above 2147483647, and the
        // result becomes 2147483647. Further digits are skipped, so the 64-bit value cannot
        // overflow.
        if (magnitude <= limit) {
            magnitude = magnitude * 10 + (text[i] - '0');
        }
        ++i;
    }
    if (magnitude > limit) {
        magnitude = limit;
    }
    return static_cast<int32_t>(negative ? -magnitude : magnitude);
}

void SkinParser::buildPending()
{
    if (onRecord) {
        onRecord(pending);
    }
    // Clearing the name also keeps further empty lines, or finish, from building the same record
    // again.
    pending.name.clear();
    pending.sound.clear();
    pending.loop = false;
    pendingLines[int(RecordKey::NAME)] = 0;
    pendingLines[int(RecordKey::SOUND)] = 0;
    pendingLines[int(RecordKey::LOOP)] = 0;
    pendingStart = line;
}

void SkinParser::applyLine()
{
    const int index = findKey(key);
    // An unknown key has index -1, which matches no case and changes no field.
    switch (static_cast<RecordKey>(index)) {
    case RecordKey::NAME: pending.name = value; break;
    case RecordKey::IMG_NAME: pending.img_name = value; break;
    case RecordKey::COUNT: pending.count = parseNumber(value); break;
    case RecordKey::INTERVAL: pending.interval = parseNumber(value); break;
    case RecordKey::X: pending.x = parseNumber(value); break;
    case RecordKey::Y: pending.y = parseNumber(value); break;
    case RecordKey::SOUND:
        // A file name ends at its first NUL byte.
        pending.sound.assign(value.c_str(), strnlen(value.c_str(), value.size()));
        break;
    case RecordKey::LOOP: pending.loop = parseNumber(value) != 0; break;
    }
    if (index >= 0) {
        pendingLines[index] = line;
    }
    if (onLine) {
        onLine(Line{line, key, value, equalsSigns, index});
    }
}

void SkinParser::feed(char c)
{
    if (c == '=') {
        // The last "=" wins: "a=b=c" leaves the key "b" and the value "c".
        key = value;
        value.clear();
        ++equalsSigns;
    } else if (c == '\n') {
        // The record must be built before applyLine, because an empty line applies the previous
        // key again with an empty value: after "loop=1" it sets the flag back to false.
        if (hasPrevious && previous == '\n' && !pending.name.empty()) {
            buildPending();
        }
        applyLine();
        value.clear();
        ++line;
        equalsSigns = 0;
    } else {
        value.push_back(c);
    }
    previous = c;
    hasPrevious = true;
}

void SkinParser::finish()
{
    if (!pending.name.empty()) {
        buildPending();
    }
}
