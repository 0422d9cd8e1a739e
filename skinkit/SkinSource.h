#pragma once

#include "skin/BuiltinSkins.h"

#include <filesystem>
#include <string>

// The skin a command names: a definition file "<folder>/<name>.nvk", the
// skin's own folder "<folder>/<name>", or the name of a built-in skin. A
// folder skin is loaded by Nalvu as "skin/<name>" from a working directory
// whose "skin" is <folder>; SkinFolderView gives the loader that view.
class SkinSource {
public:
    std::string name;
    const BuiltinSkin* builtin = nullptr;
    std::filesystem::path folder; // absolute: the folder that plays "skin/" (folder skins)
    std::string shownFolder;      // the same as the user wrote it; empty for the current folder
    std::string given;            // PATH as the user gave it
    std::string problem;          // why PATH names no skin; empty when it does

    // Resolves PATH. A path that exists wins over a built-in name.
    static SkinSource resolve(const std::string& path);

    bool found() const { return problem.empty(); }
    // Paths as the user sees them, relative to where the tool runs.
    std::string shownPath(const std::string& insideFolder) const;
    std::string shownDefinition() const;
    // The loader's "skin/<name>/..." (and "skin/<name>.nvk") in `text`
    // rewritten to the paths the user sees.
    std::string showPaths(const std::string& text) const;
};
