#pragma once

#include "SkinDraft.h"

#include <filesystem>
#include <string>

// An XML sprite-sheet pet: one XML file (root element "animations") with a
// base64 sprite sheet cut into equal tiles, animations that are sequences
// of tiles with a step in pixels and an interval, and base64 sounds (MP3
// or WAV) tied to animations. `read` gives each animation that fits
// Nalvu's dog a State: the fall, the landing, dragging, walking and running
// both ways (the pet's own drawings for a direction where it has them,
// mirrored art otherwise), a jump, and the pet's other still or moving
// poses as ordinary behaviours.
class SheetPetImport {
public:
    // Larger files are no pet (public pets are under 250 kB).
    static constexpr uintmax_t MAX_FILE_BYTES = 64u << 20;

    // True when `file` is an XML file whose root element is "animations".
    static bool isPet(const std::filesystem::path& file);

    // Reads the pet at `file` (named `shown` in messages) into `draft`.
    // False, with `problem` naming the file, when it is no such pet, its
    // sheet cannot be read or does not divide into its tiles, or an
    // animation shows a tile the sheet lacks.
    bool read(const std::filesystem::path& file, const std::string& shown, SkinDraft& draft);

    std::string problem;
    std::string petName;    // the header's petname (or title), as written
    int animationCount = 0; // animations in the file
    int soundCount = 0;     // sounds in the file
    int tileWidth = 0;
    int tileHeight = 0;
};
