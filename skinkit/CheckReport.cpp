/*
 * Collects findings in a list and writes them out as text or JSON. Both writers follow the list's
 * present order, so sort() has to run before them if reading order is wanted. Errors and warnings
 * are counted from the list at writing time, while the State, frame and sound totals are whatever
 * the caller stored.
 */
#include "CheckReport.h"

#include <algorithm>
#include <limits>

namespace {

// Names and paths are bytes; JSON wants UTF-8. A byte that does not start a
// well-formed sequence is written as the character of the same number, so
// nothing is dropped and the output stays valid.
size_t utf8Length(const std::string& text, size_t at)
{
    const unsigned char c = static_cast<unsigned char>(text[at]);
    size_t length = 0;
    // C0 and C1 could start only overlong forms of ASCII characters, so two-byte sequences begin
    // at C2.
    if (c >= 0xC2 && c <= 0xDF) {
        length = 2;
    } else if (c >= 0xE0 && c <= 0xEF) {
        length = 3;
    } else if (c >= 0xF0 && c <= 0xF4) {
        length = 4;
    } else {
        return 0;
    }
    // A sequence cut off by the end of the text counts as malformed; testing this first keeps the
    // loop below inside the string.
    if (at + length > text.size()) {
        return 0;
    }
    for (size_t k = 1; k < length; ++k) {
        if ((static_cast<unsigned char>(text[at + k]) & 0xC0) != 0x80) {
            return 0;
        }
    }
    return length;
}

void writeJsonString(std::ostream& out, const std::string& text)
{
    static const char* const HEX = "0123456789abcdef";
    out << '"';
    for (size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '"' || c == '\\') {
            out << '\\' << c;
        } else if (c == '\n') {
            out << "\\n";
        } else if (c == '\r') {
            out << "\\r";
        } else if (c == '\t') {
            out << "\\t";
        } else if (c < 0x20 || c == 0x7F) {
            out << "\\u00" << HEX[c >> 4] << HEX[c & 15];
        } else if (c >= 0x80) {
            const size_t length = utf8Length(text, i);
            if (length > 0) {
                out.write(text.data() + i, static_cast<std::streamsize>(length));
                // Steps over the whole sequence, and the continue skips the single step at the end
                // of the loop.
                i += length;
                continue;
            }
            out << "\\u00" << HEX[c >> 4] << HEX[c & 15];
        } else {
            out << c;
        }
        ++i;
    }
    out << '"';
}

// Zero takes the plural: "0 errors", "1 error", "2 errors".
std::string plural(size_t n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

} // namespace

const char* CheckReport::levelName(Level level)
{
    switch (level) {
    case Level::ERROR: return "error";
    case Level::WARNING: return "warning";
    case Level::NOTE: return "note";
    }
    return "error";
}

void CheckReport::add(Level level, const std::string& file, int32_t line, const std::string& message,
                      const std::string& state, int32_t frame)
{
    findings.push_back(Finding{level, file, line, message, state, frame});
}

int CheckReport::count(Level level) const
{
    int n = 0;
    for (const Finding& finding : findings) {
        if (finding.level == level) {
            ++n;
        }
    }
    return n;
}

void CheckReport::sort(const std::string& firstFile)
{
    const auto line = [](const Finding& f) { return f.line > 0 ? f.line : std::numeric_limits<int32_t>::max(); };
    // Stable, so findings on the same line of the same file stay in the order they were found.
    std::stable_sort(findings.begin(), findings.end(), [&](const Finding& a, const Finding& b) {
        const bool aOther = a.file != firstFile;
        const bool bOther = b.file != firstFile;
        if (aOther != bOther) {
            // Exactly one of the two is in the first file here; `a` goes first when `b` is the one
            // outside it.
            return bOther;
        }
        const int byFile = a.file.compare(b.file);
        return byFile != 0 ? byFile < 0 : line(a) < line(b);
    });
}

void CheckReport::writeText(std::ostream& out) const
{
    for (const Finding& finding : findings) {
        out << finding.file;
        if (finding.line > 0) {
            out << ':' << finding.line;
        }
        out << ": " << levelName(finding.level) << ": " << finding.message << '\n';
    }
    const int errors = count(Level::ERROR);
    const int warnings = count(Level::WARNING);
    out << skinName << (builtin ? " (built in)" : "") << ": " << plural(stateCount, "State", "States") << ", "
        << plural(frameCount, "frame", "frames") << ", " << plural(soundCount, "sound", "sounds") << "; "
        << plural(errors, "error", "errors") << ", " << plural(warnings, "warning", "warnings") << '\n';
}

void CheckReport::writeJson(std::ostream& out, int status) const
{
    // The file, State and message texts go through writeJsonString as well, since they can hold
    // quotes or raw bytes.
    out << "{\"skin\": ";
    writeJsonString(out, skinName);
    out << ", \"builtin\": " << (builtin ? "true" : "false") << ", \"status\": " << status
        << ", \"errors\": " << count(Level::ERROR) << ", \"warnings\": " << count(Level::WARNING)
        << ", \"states\": " << stateCount << ", \"frames\": " << frameCount << ", \"sounds\": " << soundCount
        << ", \"findings\": [";
    for (size_t i = 0; i < findings.size(); ++i) {
        const Finding& finding = findings[i];
        // The comma is written before a finding, not after it, so the last one has none trailing,
        // which JSON would reject.
        out << (i == 0 ? "\n  " : ",\n  ") << "{\"level\": \"" << levelName(finding.level) << "\", \"file\": ";
        writeJsonString(out, finding.file);
        out << ", \"line\": " << finding.line << ", \"state\": ";
        writeJsonString(out, finding.state);
        out << ", \"frame\": " << finding.frame << ", \"message\": ";
        writeJsonString(out, finding.message);
        out << '}';
    }
    out << (findings.empty() ? "]}\n" : "\n]}\n");
}
