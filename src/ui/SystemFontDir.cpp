#include "ui/SystemFontDir.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fontconfig/fontconfig.h>

#include <algorithm>
#include <map>
#include <vector>
#endif

namespace {

constexpr unsigned kWindowsPathBuffer = 260; // MAX_PATH
bool lookupDisabled = false;

#ifndef _WIN32
std::string baseName(const std::string& path)
{
    const std::string::size_type slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Asks fontconfig for every font file it knows and keeps those whose file
// name is exactly `fileName`; the alphabetically first path wins, so the
// answer does not depend on fontconfig's listing order.
std::string fontconfigPath(const std::string& fileName)
{
    if (!FcInit())
        return std::string();
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
    FcFontSet* fonts = (pattern && objects) ? FcFontList(nullptr, pattern, objects) : nullptr;
    std::vector<std::string> matches;
    if (fonts) {
        for (int i = 0; i < fonts->nfont; ++i) {
            FcChar8* file = nullptr;
            if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) == FcResultMatch && file) {
                const std::string path(reinterpret_cast<const char*>(file));
                if (baseName(path) == fileName)
                    matches.push_back(path);
            }
        }
        FcFontSetDestroy(fonts);
    }
    if (objects)
        FcObjectSetDestroy(objects);
    if (pattern)
        FcPatternDestroy(pattern);
    if (matches.empty())
        return std::string();
    return *std::min_element(matches.begin(), matches.end());
}
#endif

} // namespace

std::string windowsFontPath(const char* directory, unsigned reportedLength, const std::string& fileName)
{
    if (!directory || reportedLength == 0 || reportedLength >= kWindowsPathBuffer)
        return std::string();
    return std::string(directory, reportedLength) + "/fonts/" + fileName;
}

std::string systemFontPath(const std::string& fileName)
{
    if (lookupDisabled)
        return std::string();
#ifdef _WIN32
    char directory[kWindowsPathBuffer] = {};
    const UINT length = GetWindowsDirectoryA(directory, kWindowsPathBuffer);
    return windowsFontPath(directory, length, fileName);
#else
    // Widgets open their fonts each time they build their look; the answer
    // for a name does not change while the program runs.
    static std::map<std::string, std::string> known;
    const auto found = known.find(fileName);
    if (found != known.end())
        return found->second;
    const std::string path = fontconfigPath(fileName);
    known.emplace(fileName, path);
    return path;
#endif
}

void disableSystemFontLookup(bool disabled)
{
    lookupDisabled = disabled;
}
