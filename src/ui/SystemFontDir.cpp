#include "ui/SystemFontDir.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <fontconfig/fontconfig.h>

#include <map>
#endif

namespace {

constexpr unsigned WINDOWS_PATH_BUFFER = 260; // MAX_PATH
bool lookupDisabled = false;

#ifndef _WIN32
std::string baseName(const std::string& path)
{
    const std::string::size_type slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Every font file fontconfig knows, by file name; where two folders hold the
// same name, the alphabetically first path wins, so the answer does not
// depend on fontconfig's listing order. A private configuration, released
// right away, keeps no fontconfig state alive for the rest of the run.
std::map<std::string, std::string> listFontFiles()
{
    std::map<std::string, std::string> files;
    FcConfig* config = FcInitLoadConfigAndFonts();
    if (!config) {
        return files;
    }
    FcPattern* pattern = FcPatternCreate();
    FcObjectSet* objects = FcObjectSetBuild(FC_FILE, nullptr);
    FcFontSet* fonts = (pattern && objects) ? FcFontList(config, pattern, objects) : nullptr;
    if (fonts) {
        for (int i = 0; i < fonts->nfont; ++i) {
            FcChar8* file = nullptr;
            if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) != FcResultMatch || !file) {
                continue;
            }
            const std::string path(reinterpret_cast<const char*>(file));
            std::string& known = files[baseName(path)];
            if (known.empty() || path < known) {
                known = path;
            }
        }
        FcFontSetDestroy(fonts);
    }
    if (objects) {
        FcObjectSetDestroy(objects);
    }
    if (pattern) {
        FcPatternDestroy(pattern);
    }
    FcConfigDestroy(config);
    return files;
}
#endif

} // namespace

std::string windowsFontPath(const char* directory, unsigned reportedLength, const std::string& fileName)
{
    if (!directory || reportedLength == 0 || reportedLength >= WINDOWS_PATH_BUFFER) {
        return std::string();
    }
    return std::string(directory, reportedLength) + "/fonts/" + fileName;
}

std::string systemFontPath(const std::string& fileName)
{
    if (lookupDisabled) {
        return std::string();
    }
#ifdef _WIN32
    char directory[WINDOWS_PATH_BUFFER] = {};
    const UINT length = GetWindowsDirectoryA(directory, WINDOWS_PATH_BUFFER);
    return windowsFontPath(directory, length, fileName);
#else
    // Widgets open their fonts each time they build their look; the fonts
    // installed do not change while the program runs, so one listing serves.
    static const std::map<std::string, std::string> files = listFontFiles();
    const auto found = files.find(fileName);
    return found == files.end() ? std::string() : found->second;
#endif
}

void disableSystemFontLookup(bool disabled)
{
    lookupDisabled = disabled;
}
