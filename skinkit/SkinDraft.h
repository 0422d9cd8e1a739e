#pragma once

#include "pet/Pet.h"
#include "sdl/SdlPtr.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

// A skin that `import` has made from another pet's pictures and sounds,
// before it is written: the pictures as read, and the States that show
// them. Pictures are fitted once for the whole skin (transparent margins
// cut, scaled to stand on the ground line), then every State's frames are
// written as Nalvu's own folder skin.
class SkinDraft {
public:
    // The drop State's step, which sets how far below the ground line the
    // pet's top may come to rest: a fall ends within one step below it (a
    // pet let go or given a new skin there lands on the line itself). A
    // frame no taller than the rest keeps the whole pet above the screen's
    // bottom.
    static constexpr int32_t DROP_STEP = 10;
    // The jump's rise and its landing's fall per step, for every import.
    static constexpr int32_t JUMP_STEP = -7;
    static constexpr int32_t JUMP_END_STEP = 9;
    static constexpr int MAX_FRAME_HEIGHT = Pet::GROUND_ABOVE_BOTTOM - DROP_STEP;
    // A play-once pose (a landing) is held this long, so that it shows once
    // before Nalvu chooses the next behaviour, although every State loops.
    static constexpr int HOLD_MS = static_cast<int>(Pet::CHOICE_PERIOD);

    // One picture shown for `ms` milliseconds.
    struct Pose {
        int picture;
        int ms;
    };

    struct DraftState {
        std::string name;
        std::vector<int> frames; // indices into `pictures`, one per frame
        bool mirrored = false;   // frames flipped left to right
        int32_t interval = 200;
        int32_t x = 0;
        int32_t y = 0;
        std::vector<uint8_t> sound; // a WAV file; empty: silent
        bool loop = false;
        std::string image; // its picture folder, chosen by `write`
    };

    std::string name;
    std::vector<SdlSurfacePtr> pictures; // RGBA, as read
    std::vector<DraftState> states;
    // For the report, in plain words.
    std::vector<std::string> approximated;
    std::vector<std::string> leftOut;

    // Set by `fit`.
    double scale = 1.0;
    int frameWidth = 0;
    int frameHeight = 0;
    int pictureWidth = 0; // the pictures' size before fitting
    int pictureHeight = 0;

    // Adds a State that shows `poses`; poses of differing lengths become
    // repeated frames of one interval. With `holdPicture` set, that picture
    // follows the poses until HOLD_MS have passed (a pose that plays once).
    DraftState& add(const std::string& stateName, const std::vector<Pose>& poses, int32_t x = 0, int32_t y = 0,
                    int holdPicture = -1);
    // The same State flipped, moving the other way, named `mirrorName`.
    DraftState& addMirror(const DraftState& of, const std::string& mirrorName);
    bool hasState(const std::string& stateName) const;

    // Cuts the margins that every picture leaves transparent (keeping the
    // pictures' middle in the middle, so that mirrored frames line up) and
    // scales: with `forcedScale` above 0 by that, otherwise down smoothly to
    // MAX_FRAME_HEIGHT, or up by the largest whole factor that stays within
    // it. False when no picture shows anything.
    bool fit(double forcedScale, std::string& problem);
    // Writes NAME.nvk and the folder NAME into the existing folder `into`.
    bool write(const std::filesystem::path& into, std::string& problem);

    // Decodes a picture (PNG, BMP, JPEG or WebP, told by its contents, no
    // larger than `maxSide` a side, as its header says before anything is
    // decoded) into RGBA; null with `problem` set.
    static SdlSurfacePtr readPicture(SDL_IOStream* io, int maxSide, std::string& problem);

    // The whole factor that brings `height` closest to MAX_FRAME_HEIGHT from
    // below, or the fraction that brings it down to it.
    static double autoScale(int height);
};
