#include "skin/SkinPath.h"

namespace {

bool hasControlOrColon(const std::string& text)
{
    for (unsigned char c : text) {
        if (c < 0x20 || c == 0x7F || c == ':') {
            return true;
        }
    }
    return false;
}

} // namespace

bool isSafeSkinName(const std::string& name)
{
    if (name.empty() || name == "." || name == "..") {
        return false;
    }
    if (name.find_first_of("/\\") != std::string::npos) {
        return false;
    }
    return !hasControlOrColon(name);
}

bool isSafeSkinPart(const std::string& part)
{
    if (hasControlOrColon(part)) {
        return false;
    }
    if (!part.empty() && (part[0] == '/' || part[0] == '\\')) {
        return false;
    }
    size_t start = 0;
    while (start <= part.size()) {
        size_t end = part.find_first_of("/\\", start);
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

std::string skinDefinitionPath(const std::string& skinName)
{
    return "skin/" + skinName + ".nvk";
}

std::string skinFramePath(const std::string& skinName, const std::string& imageName, int i)
{
    return "skin/" + skinName + "/" + imageName + "/" + std::to_string(static_cast<long long>(i) + 1) + ".png";
}

std::string skinSoundPath(const std::string& skinName, const std::string& imageName, const std::string& sound)
{
    return "skin/" + skinName + "/" + imageName + "/" + sound;
}
