#pragma once

#include <string>

// Paths into the skin folder come from skin texts and the settings file.
// These checks keep every file that a skin names inside skin/<name>.

// A skin name is one folder name: not empty, not "." or "..", and without
// "/", "\", ":" or control bytes.
bool isSafeSkinName(const std::string& name);

// An image name or sound file name relative to skin/<name>: no leading
// "/" or "\", no ".." component, no ":" and no control bytes.
bool isSafeSkinPart(const std::string& part);

// "skin/<name>.nvk"
std::string skinDefinitionPath(const std::string& skinName);
// "skin/<name>/<imageName>/<i + 1>.png"
std::string skinFramePath(const std::string& skinName, const std::string& imageName, int i);
// "skin/<name>/<imageName>/<sound>"
std::string skinSoundPath(const std::string& skinName, const std::string& imageName, const std::string& sound);
