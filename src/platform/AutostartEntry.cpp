/*
 * Builds the text of a desktop entry that starts a program at login, and finds the program's path
 * from the text of its link. autostartEntry asks entryProblem first and gives an empty string on a
 * fault. Otherwise it writes the program twice, escaped for TryExec and also quoted for Exec.
 * programBehind works apart from these and is the one function here that looks at the disk.
 */
#include "platform/AutostartEntry.h"

#include <SDL3/SDL_stdinc.h>

#include <cstring>
#include <filesystem>
#include <system_error>

namespace {

bool hasControlCharacter(const std::string& text)
{
    for (const char c : text) {
        // Where char is signed, the bytes of non-ASCII letters are negative and would pass for
        // control characters without the cast.
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
            return true;
        }
    }
    return false;
}

bool isUtf8(const std::string& text)
{
    const char* at = text.data();
    size_t left = text.size();
    while (left > 0) {
        const char* start = at;
        // Moves `at` on and lowers `left`; a call that does not advance has to end the loop, or it
        // would run forever.
        const Uint32 point = SDL_StepUTF8(&at, &left);
        // A real U+FFFD is fine; anything else SDL gives it for is not UTF-8.
        if (at == start || (point == SDL_INVALID_UNICODE_CODEPOINT &&
                            !(at - start == 3 && std::memcmp(start, "\xEF\xBF\xBD", 3) == 0))) {
            return false;
        }
    }
    return true;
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

// Two layers of escapes: /opt/a$b is quoted as "/opt/a\$b" and then written as "/opt/a\\$b". A
// backslash in the path ends up as four.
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

std::string entryProblem(const std::string& program, const std::string& folder)
{
    if (hasControlCharacter(program) || hasControlCharacter(folder)) {
        return "it holds a control character";
    }
    if (!isUtf8(program) || !isUtf8(folder)) {
        return "it is not UTF-8 text";
    }
    // The folder is not tested for this: it goes into Path, not into Exec, where a percent sign
    // starts a field code.
    if (program.find('%') != std::string::npos) {
        return "it holds a \"%\"";
    }
    return std::string();
}

std::string programBehind(const std::string& linkText)
{
    static const std::string DELETED = " (deleted)";
    std::error_code ec;
    // A file's real name may end this way, so text that names an existing path is returned whole.
    if (linkText.size() < DELETED.size() ||
        linkText.compare(linkText.size() - DELETED.size(), DELETED.size(), DELETED) != 0 ||
        std::filesystem::exists(std::filesystem::u8path(linkText), ec)) {
        return linkText;
    }
    const std::string path = linkText.substr(0, linkText.size() - DELETED.size());
    // With `ec` a failed check counts as false instead of throwing, so a folder or an unreachable
    // path gives an empty string.
    return std::filesystem::is_regular_file(std::filesystem::u8path(path), ec) ? path : std::string();
}

std::string autostartEntry(const std::string& program, const std::string& folder)
{
    if (!entryProblem(program, folder).empty()) {
        return std::string();
    }
    return "[Desktop Entry]\n"
           "Type=Application\n"
           "Name=Nalvu\n"
           "Comment=A small dog that lives on your desktop\n"
           "TryExec=" +
           stringValue(program) +
           "\n"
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
