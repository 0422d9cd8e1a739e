#pragma once

#include <string>

// Paths into the skin folder come from skin texts and the settings file.
// These checks refuse what would lead out of skin/<name> and nothing else:
// on Linux ":" and "\" are ordinary file-name characters, on Windows "\" is
// a separator and ":" names a drive.

enum class PathRules {
    POSIX,
    WINDOWS,
};

#ifdef _WIN32
constexpr PathRules HOST_PATH_RULES = PathRules::WINDOWS;
#else
constexpr PathRules HOST_PATH_RULES = PathRules::POSIX;
#endif

// A skin name is one folder name: not empty, not "." or "..", without a
// separator, and without NUL or other control bytes (the name is also a
// line of the settings file). Windows also refuses ":".
bool isSafeSkinName(const std::string& name, PathRules rules = HOST_PATH_RULES);

// An image name or sound file name relative to skin/<name>: not absolute,
// no ".." component, no control bytes; Windows also refuses ":".
bool isSafeSkinPart(const std::string& part, PathRules rules = HOST_PATH_RULES);

// `folder` is the skin folder with its trailing separator: the program's
// "skin/" (relative to the working directory) or the user's (SkinFolders.h).

// "skin/<name>.nvk"
std::string skinDefinitionPath(const std::string& skinName, const std::string& folder = "skin/");
// "skin/<name>/<imageName>/<i + 1>.png"
std::string skinFramePath(const std::string& skinName, const std::string& imageName, int i,
                          const std::string& folder = "skin/");
// "skin/<name>/<imageName>/<sound>"
std::string skinSoundPath(const std::string& skinName, const std::string& imageName, const std::string& sound,
                          const std::string& folder = "skin/");
