/*
 * Compares what lies in a folder skin's directory with what its States refer to, then tests the
 * names they use against the Windows path rules. The file check first builds the set of relative
 * paths that the States need, then walks the directory and looks each entry up in that set, so
 * both sides must spell a path alike. A missing skin folder ends only the file check; the names
 * are still tested. Findings go to the report held by the shared context, and nothing on disk is
 * changed.
 */
#include "FolderCheck.h"

#include "ShownText.h"
#include "skin/SkinPath.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <system_error>

namespace fs = std::filesystem;

namespace {

using Level = CheckReport::Level;

// A directory walk stops after this many entries: a skin folder holds a
// few hundred files, a mistaken one (a home folder) may hold millions.
constexpr int MAX_FOLDER_ENTRIES = 5000;

} // namespace

FolderCheck::FolderCheck(CheckContext& context) : context(context) { }

void FolderCheck::run()
{
    checkFiles();
    checkWindowsNames();
}

void FolderCheck::checkFiles()
{
    const fs::path skinFolder = context.source.folder / context.source.name;
    const std::string shownFolder = context.source.shownPath(context.source.name);
    std::error_code ec;
    // The error_code overload does not throw: a path that cannot be examined counts as no folder
    // too.
    if (!fs::is_directory(skinFolder, ec)) {
        context.report.add(
            Level::ERROR, context.definitionFile, 0,
            "there is no folder " + shownFolder +
                " beside it: the settings menu lists a skin by its folder, so Nalvu never offers this one");
        return;
    }
    // Every file a State reads, and the folders on the way to them.
    std::set<std::string> used;
    std::set<std::string> usedFolders;
    std::map<std::string, std::vector<std::string>> countsByImage;
    for (const auto& state : context.skin.states) {
        // A State whose img_name breaks the path rules adds no files, no folders and no count to
        // compare with.
        if (!isSafeSkinPart(state->img_name)) {
            continue;
        }
        const fs::path image = fs::path(state->img_name);
        // Frame files count from 1: img_name "walk" with three frames gives walk/1.png, walk/2.png
        // and walk/3.png. The normal form with forward slashes is what the walk below compares
        // with.
        for (size_t j = 0; j < state->frames.size(); ++j) {
            used.insert((image / (std::to_string(j + 1) + ".png")).lexically_normal().generic_string());
        }
        if (!state->sound.empty() && isSafeSkinPart(state->sound)) {
            used.insert((image / state->sound).lexically_normal().generic_string());
        }
        // Several States may share one image folder, so their counts are gathered under it.
        countsByImage[image.lexically_normal().generic_string()].push_back(
            "State " + inQuotes(state->name) + " has count " + std::to_string(state->frames.size()));
    }
    for (const std::string& file : used) {
        // Climbs until the relative path runs out: "a/b/1.png" marks "a/b" and then "a", so the
        // walk does not take "a" for an unused folder.
        for (fs::path folder = fs::path(file).parent_path(); !folder.empty(); folder = folder.parent_path()) {
            usedFolders.insert(folder.generic_string());
        }
    }

    int entries = 0;
    fs::recursive_directory_iterator it(skinFolder, fs::directory_options::skip_permission_denied, ec);
    for (const fs::recursive_directory_iterator end; !ec && it != end; it.increment(ec)) {
        // Folders count as entries too; the walk stops at entry 5001.
        if (++entries > MAX_FOLDER_ENTRIES) {
            context.report.add(Level::WARNING, shownFolder, 0,
                               "holds more than " + std::to_string(MAX_FOLDER_ENTRIES) +
                                   " files; the rest were not looked at");
            break;
        }
        const std::string relative = it->path().lexically_relative(skinFolder).generic_string();
        const std::string shown = shownFolder + "/" + relative;
        std::error_code typeError;
        if (it->is_directory(typeError)) {
            if (!usedFolders.count(relative)) {
                context.report.add(Level::WARNING, shown, 0, "no State uses this folder");
                // One warning stands for the whole folder: without this the walk would go in and
                // warn about its files one by one.
                it.disable_recursion_pending();
            }
            continue;
        }
        if (used.count(relative)) {
            continue;
        }
        const fs::path file(relative);
        const std::string name = file.filename().string();
        const std::string image = file.parent_path().generic_string();
        // Splits off the last four characters: "12.png" gives "12" and ".png". A name of four
        // characters or fewer leaves both parts empty and gets the plain message.
        std::string stem = name.size() > 4 ? name.substr(0, name.size() - 4) : "";
        const bool numbered =
            !stem.empty() && std::all_of(stem.begin(), stem.end(), [](char c) { return c >= '0' && c <= '9'; });
        std::string ext = name.size() > 4 ? name.substr(name.size() - 4) : "";
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(SDL_tolower(c)); });
        std::string message = "no State uses this file";
        // The order of these cases matters. "3.PNG" stops here and "03.png" at the next. What
        // reaches the last case is a plain number in a State's image folder that is not in `used`,
        // so it must be above the count of each State there: 7.png where the counts are 4 and 6.
        if (numbered && ext == ".png" && name.compare(name.size() - 4, 4, ".png") != 0) {
            message += ": frame files end in a lower-case \".png\"";
        } else if (numbered && ext == ".png" && stem[0] == '0') {
            message += ": frame files are numbered 1.png, 2.png, ... without leading zeros";
        } else if (numbered && ext == ".png" && countsByImage.count(image)) {
            std::string counts;
            for (const std::string& entry : countsByImage[image]) {
                counts += (counts.empty() ? "" : ", ") + entry;
            }
            message += ": frames past a State's count are not shown (" + counts + ")";
        }
        context.report.add(Level::WARNING, shown, 0, message);
    }
}

void FolderCheck::checkWindowsNames()
{
    // True only for a part that the default rules accept and the Windows rules refuse, so a name
    // bad under both draws no Windows warning here.
    const auto refusedOnWindows = [](const std::string& part, bool isName) {
        return isName ? isSafeSkinName(part) && !isSafeSkinName(part, PathRules::WINDOWS)
                      : isSafeSkinPart(part) && !isSafeSkinPart(part, PathRules::WINDOWS);
    };
    if (refusedOnWindows(context.source.name, true)) {
        context.report.add(Level::WARNING, context.definitionFile, 0,
                           "Nalvu for Windows refuses the skin name " + inQuotes(context.source.name) +
                               ": there \":\" and \"\\\" are not part of a file name");
    }
    // Image and sound names share this set, so a part used by many States is reported once, at the
    // first line that uses it.
    std::set<std::string> seen;
    for (size_t i = 0; i < context.skin.states.size(); ++i) {
        const State& state = *context.skin.states[i];
        for (const auto& [part, key] : {std::pair<std::string, RecordKey>{state.img_name, RecordKey::IMG_NAME},
                                        std::pair<std::string, RecordKey>{state.sound, RecordKey::SOUND}}) {
            if (!part.empty() && refusedOnWindows(part, false) && seen.insert(part).second) {
                context.add(Level::WARNING, context.lineOf(i, key),
                            "Nalvu for Windows refuses " + inQuotes(part) +
                                ": there \":\" names a drive and \"\\\" separates folders",
                            i);
            }
        }
    }
}
