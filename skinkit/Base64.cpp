#include "Base64.h"

namespace {

// The value of a base64 digit, or -1.
int digitValue(unsigned char c)
{
    if (c >= 'A' && c <= 'Z') {
        return c - 'A';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 26;
    }
    if (c >= '0' && c <= '9') {
        return c - '0' + 52;
    }
    if (c == '+') {
        return 62;
    }
    if (c == '/') {
        return 63;
    }
    return -1;
}

bool isBlank(unsigned char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

} // namespace

bool decodeBase64(const std::string& text, std::vector<uint8_t>& out)
{
    out.clear();
    out.reserve(text.size() / 4 * 3);
    uint32_t bits = 0;
    int held = 0; // digits gathered in `bits` since the last whole group of four
    bool padding = false;
    for (unsigned char c : text) {
        if (isBlank(c)) {
            continue;
        }
        if (c == '=') {
            padding = true;
            continue;
        }
        const int value = digitValue(c);
        if (value < 0 || padding) {
            out.clear();
            return false;
        }
        bits = (bits << 6) | static_cast<uint32_t>(value);
        if (++held == 4) {
            out.push_back(static_cast<uint8_t>(bits >> 16));
            out.push_back(static_cast<uint8_t>(bits >> 8));
            out.push_back(static_cast<uint8_t>(bits));
            bits = 0;
            held = 0;
        }
    }
    // Two or three digits left over carry one or two bytes; one alone
    // cannot be a byte.
    if (held == 1) {
        out.clear();
        return false;
    }
    if (held >= 2) {
        bits <<= 6 * (4 - held);
        out.push_back(static_cast<uint8_t>(bits >> 16));
        if (held == 3) {
            out.push_back(static_cast<uint8_t>(bits >> 8));
        }
    }
    return true;
}
