/*
 * Works out which skin a path names and turns the loader's paths back into the user's. resolve
 * tries an existing path first, then a folder whose definition is missing, then a built-in name,
 * and sets `problem` when none fits. It keeps the parent folder twice: absolute in `folder`, and
 * as typed in `shownFolder`. The methods for showing paths build on the latter, and leave paths
 * alone for built-in skins, which have no folder.
 */
#include "SkinSource.h"

#include <algorithm>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

const char* const DEFINITION_SUFFIX = ".nvk";

bool endsWith(const std::string& text, const std::string& end)
{
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// "a/b/" and "a/b" are the same folder; "/" stays "/".
std::string withoutTrailingSeparators(std::string path)
{
    while (path.size() > 1 && (path.back() == '/' || path.back() == fs::path::preferred_separator)) {
        path.pop_back();
    }
    return path;
}

// Skin definitions directly inside `folder`, for a hint when the user
// names a folder of skins rather than one skin.
std::vector<std::string> definitionsIn(const fs::path& folder)
{
    std::vector<std::string> names;
    std::error_code ec;
    // The error_code forms keep an unreadable folder from throwing; the names read up to then are
    // returned.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string file = it->path().filename().string();
        if (endsWith(file, DEFINITION_SUFFIX)) {
            names.push_back(file.substr(0, file.size() - 4));
        }
    }
    // Directory order is unspecified, so sorting keeps the hint the same from run to run.
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace

SkinSource SkinSource::resolve(const std::string& given)
{
    SkinSource source;
    source.given = given;
    const std::string path = withoutTrailingSeparators(given);
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    const bool exists = !ec && fs::exists(status);
    const bool definition = endsWith(path, DEFINITION_SUFFIX);

    // "Foo.nvk" whose folder is there but the file is not is still the
    // skin Foo; the missing definition is what check then reports.
    const std::string stem = definition ? path.substr(0, path.size() - 4) : path;
    const bool folderOnly = definition && !exists && fs::is_directory(stem, ec);

    if (!exists && !folderOnly) {
        source.builtin = findBuiltinSkin(given);
        if (source.builtin) {
            source.name = given;
        } else {
            source.problem = "no such file, folder or built-in skin";
        }
        return source;
    }
    if (!definition && !fs::is_directory(status)) {
        source.problem = "not a skin: give its .nvk file or its folder";
        return source;
    }
    // File and folder lead to the same result: "skins/Foo.nvk" and "skins/Foo/" both have the stem
    // "skins/Foo", so the name is "Foo" and shownFolder is "skins".
    fs::path asGiven(stem);
    source.name = asGiven.filename().string();
    source.shownFolder = asGiven.parent_path().string();
    source.folder = fs::absolute(asGiven, ec).parent_path();
    // Paths such as "..", "/" or a bare ".nvk" leave no usable name.
    if (source.name.empty() || source.name == "." || source.name == "..") {
        source.problem = "name the skin's own folder or its .nvk file";
        return source;
    }
    // A folder without a definition beside it is refused only if it holds definitions itself, as
    // "skins" with Cat.nvk and Dog.nvk does. Otherwise it still counts as found.
    if (!definition && !fs::exists(stem + DEFINITION_SUFFIX, ec)) {
        const std::vector<std::string> inside = definitionsIn(stem);
        if (!inside.empty()) {
            std::string list;
            for (const std::string& name : inside) {
                list += (list.empty() ? "" : ", ") + name;
            }
            source.problem = "a folder of skins (" + list + "): name one of them";
            return source;
        }
    }
    return source;
}

std::string SkinSource::shownPath(const std::string& insideFolder) const
{
    if (builtin) {
        return insideFolder;
    }
    if (shownFolder.empty()) {
        return insideFolder;
    }
    return (fs::path(shownFolder) / insideFolder).string();
}

std::string SkinSource::shownDefinition() const
{
    if (builtin) {
        return name + DEFINITION_SUFFIX;
    }
    return shownPath(name + DEFINITION_SUFFIX);
}

std::string SkinSource::showPaths(const std::string& text) const
{
    if (builtin) {
        return text;
    }
    const std::string loaderPrefix = "skin/" + name;
    const std::string shownPrefix = shownPath(name);
    std::string out;
    size_t at = 0;
    while (true) {
        const size_t found = text.find(loaderPrefix, at);
        if (found == std::string::npos) {
            break;
        }
        const size_t after = found + loaderPrefix.size();
        // The match must be a whole name: for the skin Foo, "skin/Foo/a.png" and "skin/Foo.nvk"
        // are rewritten but "skin/Foobar" is not.
        const bool whole = after == text.size() || text[after] == '/' || text.compare(after, 4, ".nvk") == 0;
        // It must also begin a path, which leaves "myskin/Foo" alone.
        const bool starts = found == 0 || text[found - 1] == ' ' || text[found - 1] == '"';
        out.append(text, at, found - at);
        out += whole && starts ? shownPrefix : loaderPrefix;
        // The search goes on in `text`, not in `out`, so a shown path that itself contains
        // "skin/Foo" is not rewritten again.
        at = after;
    }
    out.append(text, at, std::string::npos);
    return out;
}
