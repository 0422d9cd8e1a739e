#include "platform/AutostartEntry.h"

#include <cstring>

namespace {

bool hasControlCharacter(const std::string& text)
{
    for (const char c : text) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            return true;
        }
    }
    return false;
}

// A value of the entry's string type: a backslash is written twice.
std::string stringValue(const std::string& text)
{
    std::string value;
    for (const char c : text) {
        value += c;
        if (c == '\\') {
            value += '\\';
        }
    }
    return value;
}

} // namespace

std::string execArgument(const std::string& program)
{
    // Characters that make an argument need quotes.
    const char* const reserved = " \t\n\"'\\><~|&;$*?#()`";
    const bool quote = program.find_first_of(reserved) != std::string::npos;
    std::string word = quote ? "\"" : "";
    for (const char c : program) {
        if (quote && std::strchr("\"`$\\", c) != nullptr) {
            word += '\\';
        }
        word += c;
        if (c == '%') {
            word += '%'; // not a field code
        }
    }
    if (quote) {
        word += '"';
    }
    // The quoting comes first, the string escapes over it.
    return stringValue(word);
}

std::string autostartEntry(const std::string& program, const std::string& folder)
{
    if (hasControlCharacter(program) || hasControlCharacter(folder)) {
        return std::string();
    }
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Nalvu\n"
           "Comment=A small dog that lives on your desktop\n"
           "Exec=" +
           execArgument(program) +
           "\n"
           "Path=" +
           stringValue(folder) +
           "\n"
           "Icon=nalvu\n"
           "Terminal=false\n"
           "X-GNOME-Autostart-enabled=true\n";
}
