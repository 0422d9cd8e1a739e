/*
 * Escapes control bytes one at a time; bytes from 0x80 up pass unchanged, so UTF-8 names stay
 * readable.
 */
#include "ShownText.h"

std::string visible(const std::string& text)
{
    static const char* const HEX = "0123456789abcdef";
    std::string out;
    for (unsigned char c : text) {
        if (c == '\r') {
            out += "\\r";
        } else if (c == '\t') {
            out += "\\t";
        } else if (c == 0) {
            out += "\\0";
        } else if (c < 0x20 || c == 0x7F) {
            out += "\\x";
            // High four bits first, then the low four: byte 0x1B gives "\x1b".
            out += HEX[c >> 4];
            out += HEX[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

std::string inQuotes(const std::string& text)
{
    return "\"" + visible(text) + "\"";
}
