#pragma once

#include "SkinDraft.h"

#include <filesystem>
#include <string>
#include <vector>

// A numbered image set: one folder of numbered frames shime1.png,
// shime2.png, ..., drawn facing left, whose numbers mean fixed poses
// (standing, walking, falling, landing, sitting, ...). `read` turns the
// poses that fit Nalvu's dog into States: the walk both ways (mirrored to
// the right), falling and landing, jumping, hanging from the pointer,
// sitting, lying, looking around, crawling; poses that need walls, ceilings
// or windows are left out and named in `draft.leftOut`.
class FrameSetImport {
public:
    // True when `folder` holds frames of such a set.
    static bool isFrameSet(const std::filesystem::path& folder);

    // Reads the set in `folder` (named `shown` in messages) into `draft`.
    // False, with `problem` naming the file, when a frame is missing,
    // unreadable, or of another size than the first.
    bool read(const std::filesystem::path& folder, const std::string& shown, SkinDraft& draft);

    std::string problem;
    int frameCount = 0;         // frames in the set
    bool colourProfile = false; // some frame carries an iCCP or sRGB chunk
};
