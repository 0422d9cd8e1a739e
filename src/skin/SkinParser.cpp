#include "skin/SkinParser.h"

#include <cstring>
#include <limits>
#include <utility>

SkinParser::SkinParser(RecordCallback onRecord) : onRecord(std::move(onRecord)) { }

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
    pending.name.clear();
    pending.sound.clear();
    pending.loop = false;
}

void SkinParser::applyLine()
{
    if (key == "name") {
        pending.name = value;
    } else if (key == "img_name") {
        pending.img_name = value;
    } else if (key == "count") {
        pending.count = parseNumber(value);
    } else if (key == "interval") {
        pending.interval = parseNumber(value);
    } else if (key == "x") {
        pending.x = parseNumber(value);
    } else if (key == "y") {
        pending.y = parseNumber(value);
    } else if (key == "sound") {
        // A file name ends at its first NUL byte.
        pending.sound.assign(value.c_str(), strnlen(value.c_str(), value.size()));
    } else if (key == "loop") {
        pending.loop = parseNumber(value) != 0;
    }
}

void SkinParser::feed(char c)
{
    if (c == '=') {
        key = value;
        value.clear();
    } else if (c == '\n') {
        if (hasPrevious && previous == '\n' && !pending.name.empty()) {
            buildPending();
        }
        applyLine();
        value.clear();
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
