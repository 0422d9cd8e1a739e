/*
 * Turns a folder of numbered pictures into a skin draft. Reading goes in stages that depend on
 * each other: the file names are listed and checked for gaps, the pictures are decoded in number
 * order and held to one size, and only then are States built that refer to pictures by index. The
 * first failure sets `problem` and stops, and the draft may by then hold some pictures. At the end
 * the draft also gets notes on what was only approximated and which frames were left out.
 */
#include "FrameSetImport.h"

#include "PngChunks.h"

#include "skin/RegularFile.h"
#include "skin/SkinLoader.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <map>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// A set has a few dozen frames; numbers beyond this are no frame of one.
constexpr int MAX_FRAME_NUMBER = 500;
// Nalvu shows no larger frame either.
constexpr int MAX_SIDE = SkinLoader::MAX_FRAME_SIDE;

// The frame number of "shime12.png" (any letter case), or 0.
int frameNumber(const std::string& file)
{
    std::string lower;
    for (char c : file) {
        lower += static_cast<char>(SDL_tolower(static_cast<unsigned char>(c)));
    }
    const std::string prefix = "shime";
    const std::string suffix = ".png";
    // The comparison with <= demands at least one character between prefix and suffix: "shime.png"
    // has exactly 9 and is refused, "shime12.png" has 11 and leaves "12".
    if (lower.size() <= prefix.size() + suffix.size() || lower.compare(0, prefix.size(), prefix) != 0 ||
        lower.compare(lower.size() - suffix.size(), suffix.size(), suffix) != 0) {
        return 0;
    }
    const std::string digits = lower.substr(prefix.size(), lower.size() - prefix.size() - suffix.size());
    // Three digits at most keep std::stoi in range. Refusing a leading zero keeps "shime01.png"
    // from claiming the same number as "shime1.png".
    if (digits.empty() || digits.size() > 3 || digits[0] == '0' ||
        !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
        return 0;
    }
    return std::stoi(digits);
}

// The map sorts by number, so its last key is the highest frame. Names that differ only in letter
// case give the same number, and the one listed last wins. A folder that cannot be listed yields
// an empty map rather than an exception.
std::map<int, fs::path> framesIn(const fs::path& folder)
{
    std::map<int, fs::path> frames;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const int number = frameNumber(it->path().filename().u8string());
        if (number > 0 && number <= MAX_FRAME_NUMBER && it->is_regular_file(ec)) {
            frames[number] = it->path();
        }
    }
    return frames;
}

// How long each pose shows, in milliseconds; the walk moves about 2 pixels
// per 40 ms in the action list such sets are drawn for, Nalvu's slowest
// step (1 pixel per 25 ms) is the nearest.
constexpr int WALK_POSE_MS = 240;
constexpr int RUN_POSE_MS = 80;
// Pixels per step, without direction; `read` negates them for the leftward States, the way the
// pictures face.
constexpr int32_t WALK_STEP = 1;
constexpr int32_t RUN_STEP = 4;

// Both ends are inclusive.
struct Group {
    int first;
    int last;
    const char* what;
};

// Numbered poses that Nalvu's dog has no use for.
const Group LEFT_OUT[] = {
    {7, 10, "swinging further while held (Nalvu's hanging dog leans with frames 5 and 6)"},
    {12, 14, "holding on to and climbing a wall (Nalvu's dog stays on the ground)"},
    {23, 25, "holding on to and climbing along a ceiling"},
    {30, 33, "sitting on an edge with the legs dangling (there is no edge to sit on)"},
    {34, 37, "carrying and throwing a window (Nalvu moves no windows)"},
    {38, 60, "extra poses that the usual actions do not use"},
};

} // namespace

bool FrameSetImport::isFrameSet(const fs::path& folder)
{
    // One matching file is enough; whether the set is complete is for `read` to say.
    return !framesIn(folder).empty();
}

bool FrameSetImport::read(const fs::path& folder, const std::string& shown, SkinDraft& draft)
{
    const std::map<int, fs::path> files = framesIn(folder);
    const auto shownFile = [&](int number) { return shown + "/shime" + std::to_string(number) + ".png"; };
    if (files.empty()) {
        problem = shown + " holds no frames shime1.png, shime2.png, ...";
        return false;
    }
    // The highest number equals the number of frames only because the loop below refuses gaps.
    frameCount = files.rbegin()->first;
    // The poses below use frames up to 29; a set numbers its frames from 1
    // without a gap.
    const int needed = std::max(frameCount, 29);
    // With frames 1 to 46 all 46 must be there, and a missing 12 is called a gap. With frames 1 to
    // 20 the loop stops at 21, and the message asks for frames up to 29.
    for (int number = 1; number <= needed; ++number) {
        if (!files.count(number)) {
            problem = shownFile(number) + " is missing: a set's frames are numbered from shime1.png" +
                      (number <= frameCount ? " without a gap" : " to at least shime29.png");
            return false;
        }
    }
    // Starting empty and adding in number order puts shimeN.png at index N - 1, which `pose`
    // relies on.
    draft.pictures.clear();
    for (int number = 1; number <= frameCount; ++number) {
        const fs::path& file = files.at(number);
        // Once one picture has a profile, the rest are not examined for it.
        colourProfile = colourProfile || hasColourProfile(file);
        std::string why;
        SdlSurfacePtr rgba = SkinDraft::readPicture(openRegularFile(file.u8string()).get(), MAX_SIDE, why);
        if (!rgba) {
            problem = shownFile(number) + " " + why;
            return false;
        }
        // The first picture sets the size for all the others.
        if (!draft.pictures.empty() && (rgba->w != draft.pictures[0]->w || rgba->h != draft.pictures[0]->h)) {
            problem = shownFile(number) + " is " + std::to_string(rgba->w) + "x" + std::to_string(rgba->h) +
                      ", shime1.png is " + std::to_string(draft.pictures[0]->w) + "x" +
                      std::to_string(draft.pictures[0]->h) + ": every frame of a set has one size";
            return false;
        }
        draft.pictures.push_back(std::move(rgba));
    }

    // Frame numbers count from 1; pictures from 0.
    const auto pose = [](int number, int ms) { return SkinDraft::Pose{number - 1, ms}; };
    // An index into the pictures, not a frame number: 0 is shime1.png, the pose of "stay".
    const int stand = 0;
    draft.add("stay", {pose(1, 1000)});
    draft.add("drop", {pose(4, 100)}, 0, SkinDraft::DROP_STEP);
    draft.add("flop", {pose(18, 160), pose(19, 160)}, 0, 0, stand);
    draft.add("jump", {pose(22, 100)}, 0, SkinDraft::JUMP_STEP);
    draft.add("jump_end", {pose(4, 100)}, 0, SkinDraft::JUMP_END_STEP);
    // Passing through frame 1 between the two leaning frames makes the sway go by the middle; one
    // round takes 1200 ms.
    draft.add("hang", {pose(5, 300), pose(1, 300), pose(6, 300), pose(1, 300)});
    const std::vector<SkinDraft::Pose> walk = {pose(1, WALK_POSE_MS), pose(2, WALK_POSE_MS), pose(1, WALK_POSE_MS),
                                               pose(3, WALK_POSE_MS)};
    // The inner call comes first, as the mirror is made from the State it returns. One walking
    // cycle is 4 x 240 = 960 ms; the run below uses the same poses in 320 ms.
    draft.addMirror(draft.add("walk_left", walk, -WALK_STEP), "walk_right");
    const std::vector<SkinDraft::Pose> run = {pose(1, RUN_POSE_MS), pose(2, RUN_POSE_MS), pose(1, RUN_POSE_MS),
                                              pose(3, RUN_POSE_MS)};
    draft.addMirror(draft.add("fast_left", run, -RUN_STEP), "fast_right");
    draft.add("sit", {pose(11, 1000)});
    draft.add("look_around", {pose(15, 600), pose(16, 600), pose(17, 600), pose(16, 600)});
    // Runs up to frame 29 and back down to 27, so a repeat continues with 26 without a jump.
    draft.add("look_up", {pose(26, 400), pose(27, 400), pose(28, 400), pose(29, 400), pose(28, 400), pose(27, 400)});
    draft.add("lie", {pose(21, 1000)});
    draft.addMirror(draft.add("crawl_left", {pose(20, 400), pose(21, 400)}, -WALK_STEP), "crawl_right");
    // The closing 20 counts pictures from 0: it is shime21.png, the pose of "lie", just as "flop"
    // above ends on `stand`.
    draft.add("trip", {pose(19, 160), pose(18, 160), pose(20, 480)}, 0, 0, 20);

    draft.approximated.push_back("landing (frames 18, 19) and tripping (19, 18, 20) play once, then the pet stands "
                                 "or lies until its next behaviour");
    // One pixel per 25 ms makes 40 a second. The text does not follow WALK_STEP, so the two must
    // be changed together.
    draft.approximated.push_back("crawling moves at Nalvu's slowest pace, 40 pixels a second");
    draft.approximated.push_back("the set has no timings of its own: walking shows each pose for " +
                                 std::to_string(WALK_POSE_MS) + " ms, running for " + std::to_string(RUN_POSE_MS) +
                                 " ms");
    // Groups wholly beyond the set are skipped and the last one is cut to fit: with 46 frames, 38
    // to 60 is reported as "frames 38-46"; with 34 frames, 34 to 37 becomes "frames 34".
    for (const Group& group : LEFT_OUT) {
        if (group.first > frameCount) {
            continue;
        }
        const int last = std::min(group.last, frameCount);
        draft.leftOut.push_back("frames " + std::to_string(group.first) +
                                (last > group.first ? "-" + std::to_string(last) : "") + ": " + group.what);
    }
    return true;
}
