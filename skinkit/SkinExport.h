#pragma once

#include "skin/BuiltinSkins.h"

#include <string>

// `nalvu-skin export`: writes a built-in skin as a folder skin, the
// template an author starts from. For a folder path ".../Name" it writes
// the definition ".../Name.nvk" and the folder ".../Name" with one folder
// per image name holding its frames 1.png, 2.png, ... and the sounds that
// the definition names there. Every file is the built-in bytes unchanged.
class SkinExport {
public:
    // Writes `skin` to `folder`; false with `problem` set when it cannot.
    // Nothing that is already there is overwritten.
    bool run(const BuiltinSkin& skin, const std::string& folder);

    std::string problem;
    int filesWritten = 0;
};
