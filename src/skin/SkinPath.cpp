/*
 * Checks the names a skin uses and joins them into file paths. The path builders only concatenate,
 * so names have to pass isSafeSkinName or isSafeSkinPart before such a path is opened. `folder`
 * must already end with its separator.
 */
#include "skin/SkinPath.h"

namespace {

const char* separators(PathRules rules)
{
    return rules == PathRules::WINDOWS ? "/\\" : "/";
}

// Control bytes never name a file that a skin means; ":" on Windows is a
// drive letter (or a stream), which could lead anywhere.
bool hasRefusedByte(const std::string& text, PathRules rules)
{
    // Read as unsigned, so bytes from 0x80 up, as in UTF-8 names, are not taken for control bytes.
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F || (c == ':' && rules == PathRules::WINDOWS)) {
            return true;
        }
    }
    return false;
}

} // namespace

bool isSafeSkinName(const std::string& name, PathRules rules)
{
    if (name.empty() || name == "." || name == "..") {
        return false;
    }
    if (name.find_first_of(separators(rules)) != std::string::npos) {
        return false;
    }
    return !hasRefusedByte(name, rules);
}

// Splits the part at its separators and refuses any piece that is exactly "..": "a/../b" fails,
// while "a..b" and an empty part pass.
bool isSafeSkinPart(const std::string& part, PathRules rules)
{
    if (hasRefusedByte(part, rules)) {
        return false;
    }
    const char* const seps = separators(rules);
    if (!part.empty() && part.find_first_of(seps) == 0) {
        return false;
    }
    size_t start = 0;
    while (start <= part.size()) {
        size_t end = part.find_first_of(seps, start);
        if (end == std::string::npos) {
            end = part.size();
        }
        if (part.compare(start, end - start, "..") == 0) {
            return false;
        }
        start = end + 1;
    }
    return true;
}

std::string skinDefinitionPath(const std::string& skinName, const std::string& folder)
{
    return folder + skinName + ".nvk";
}

std::string skinFramePath(const std::string& skinName, const std::string& imageName, int i, const std::string& folder)
{
    // Files count from 1, so i = 0 gives "1.png". Widening before the addition keeps the largest
    // int from overflowing.
    return folder + skinName + "/" + imageName + "/" + std::to_string(static_cast<long long>(i) + 1) + ".png";
}

std::string skinSoundPath(const std::string& skinName, const std::string& imageName, const std::string& sound,
                          const std::string& folder)
{
    return folder + skinName + "/" + imageName + "/" + sound;
}
