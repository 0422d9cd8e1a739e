/*
 * Examines one skin and turns what it finds into report entries and an exit status. run() takes
 * the definition text through DefinitionCheck, loads the same skin with SkinLoader, and then lets
 * a series of passes compare the two results with each other and, for a skin on disk, with its
 * folder. The passes share the loaded States, the definition records matched to them by index, and
 * the loader's findings, so these must be in place before the first pass. reportLoaderFindings
 * goes first because it sets pixelLimitHit, which checkFrames reads. Problems the loader has
 * already explained are looked up with loaderReported so that they are not reported twice.
 */
#include "SkinCheck.h"

#include "ShownText.h"
#include "SkinFolderView.h"
#include "skin/FramePicture.h"
#include "skin/RegularFile.h"
#include "skin/SkinPath.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <cstdio>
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
// The motion step and the behaviour clock (Pet): a State that drifts moves
// this many steps before the next behaviour is chosen.
constexpr int STEPS_PER_BEHAVIOUR = 5000 / 25;

// Folds 1-based frame numbers into runs: {1, 2, 3, 7} gives "frames 1-3, 7" and {4} gives "frame
// 4". The numbers must be ascending for runs to be found, which holds because callers push them in
// loop order. Callers also pass at least one number; an empty list would give a bare "frames ".
std::string frameRanges(const std::vector<int32_t>& frames)
{
    std::string out;
    for (size_t i = 0; i < frames.size();) {
        size_t j = i;
        // The bound is tested before frames[j + 1] is read. When the loop ends, j is the last
        // member of the run, so continuing at j + 1 always moves forward, even for a run of one.
        while (j + 1 < frames.size() && frames[j + 1] == frames[j] + 1) {
            ++j;
        }
        out += (out.empty() ? "" : ", ") + std::to_string(frames[i]);
        if (j > i) {
            out += "-" + std::to_string(frames[j]);
        }
        i = j + 1;
    }
    // Singular or plural follows the number of frames, not of runs: {1, 2} is a single run but
    // still reads "frames 1-2".
    return (frames.size() == 1 ? "frame " : "frames ") + out;
}

std::string sizeText(int w, int h)
{
    return std::to_string(w) + "x" + std::to_string(h);
}

// Gives the colour as two lower-case hex digits per channel: 255, 128, 0 becomes "#ff8000".
// checkFrames also uses this text as a map key, so equal colours must give equal text.
std::string colourText(Uint8 r, Uint8 g, Uint8 b)
{
    char text[16];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", r, g, b);
    return text;
}

std::string secondsText(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", seconds);
    return text;
}

std::string stateText(const State& state)
{
    return "State " + inQuotes(state.name);
}

// What a frame shows of the desktop: the pixels the window's shape leaves
// out (alpha 0 once colour keys are resolved, as the shape sees them).
struct Coverage {
    uint64_t transparent = 0;
    // Stays 0 when the picture could not be converted, so a transparent count equal to the total
    // means something only when the total is above 0.
    uint64_t total = 0;
};

// Counts on a converted copy, so the loaded frame stays as it is. The conversion is what turns a
// colour key into alpha 0; reading the frame's own pixels would miss it.
Coverage coverage(SDL_Surface* frame)
{
    Coverage result;
    SDL_Surface* rgba = SDL_ConvertSurface(frame, SDL_PIXELFORMAT_RGBA32);
    if (!rgba) {
        return result;
    }
    result.total = static_cast<uint64_t>(rgba->w) * static_cast<uint64_t>(rgba->h);
    for (int y = 0; y < rgba->h; ++y) {
        // Rows are found by pitch, not by width, because a surface may pad its rows. RGBA32 names
        // a byte order that is the same on every platform, so alpha is the fourth byte of each
        // pixel.
        const Uint8* row = static_cast<const Uint8*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) {
            result.transparent += row[x * 4 + 3] == 0 ? 1 : 0;
        }
    }
    SDL_DestroySurface(rgba);
    return result;
}

} // namespace

// Keeps a reference, not a copy: the SkinSource must outlive this object.
SkinCheck::SkinCheck(const SkinSource& source) : source(source) { }

// Gives null for every index when run() left the records empty because they did not line up with
// the States. Callers must test for it.
const DefinitionCheck::Record* SkinCheck::recordOf(size_t index) const
{
    return index < records.size() ? &records[index] : nullptr;
}

int32_t SkinCheck::lineOf(size_t index, RecordKey key) const
{
    const DefinitionCheck::Record* record = recordOf(index);
    if (!record) {
        return 0;
    }
    // A value taken from an earlier record or from an empty line is
    // explained at the State's own name line.
    const int32_t own = record->line(key);
    // The size test guards the lookup: a line past the end of the table counts as not empty.
    const bool emptyLine = own > 0 && static_cast<size_t>(own) < emptyLines.size() && emptyLines[own];
    return own > 0 && own >= record->start && !emptyLine ? own : record->line(RecordKey::NAME);
}

// Adds an entry that carries the State's name. An index outside the States gives an empty name
// instead of a bad read, and frame 0 means the entry is about no single frame. Needs the report
// pointer that run() sets.
void SkinCheck::add(Level level, int32_t line, const std::string& message, size_t index, int32_t frame)
{
    const std::string state = index < skin.states.size() ? skin.states[index]->name : "";
    report->add(level, definitionFile, line, message, state, frame);
}

// Tells whether the loader has already complained about this picture. Asking for frame 3 matches
// findings for frame 3 and for the whole State; asking for frame 0 matches only the latter. Sound
// findings are left out, so a bad sound never hides a bad picture.
bool SkinCheck::loaderReported(size_t index, int32_t frame) const
{
    for (const SkinLoader::Finding& finding : loaderFindings) {
        // A finding about the State as a whole (a refused image name) covers its frames.
        if (finding.stateIndex == static_cast<int32_t>(index) && (finding.frame == frame || finding.frame == 0) &&
            !finding.sound) {
            return true;
        }
    }
    return false;
}

// Returns false only when the file could not be read, after adding the error itself. A refused
// name returns true with the text left empty, so that run() goes on to the loader.
bool SkinCheck::readDefinition(std::string& text)
{
    if (source.builtin) {
        text.assign(reinterpret_cast<const char*>(source.builtin->definition.data), source.builtin->definition.size);
        return true;
    }
    if (!isSafeSkinName(source.name)) {
        return true; // the loader refuses it and says so
    }
    SdlIOStreamPtr io = openRegularFile(skinDefinitionPath(source.name));
    size_t size = 0;
    // The false leaves the stream open, since the smart pointer closes it. The buffer belongs to
    // this function and is released with SDL_free once it has been copied.
    void* data = io ? SDL_LoadFile_IO(io.get(), &size, false) : nullptr;
    if (!data) {
        report->add(Level::ERROR, definitionFile, 0, "cannot read the definition: " + source.showPaths(SDL_GetError()));
        return false;
    }
    // Copied by size, so a zero byte inside the file does not cut the text short.
    text.assign(static_cast<const char*>(data), size);
    SDL_free(data);
    return true;
}

// Returns UNREADABLE or HAS_ERRORS early where nothing useful can follow: no skin found, a
// built-in's name, an unusable folder or an unreadable definition. After that every pass runs that
// applies, and the status depends on the errors counted at the end.
int SkinCheck::run(CheckReport& out)
{
    // Must come before any helper runs, since they all report through this pointer.
    report = &out;
    out.skinName = source.name.empty() ? source.given : source.name;
    out.builtin = source.builtin != nullptr;
    if (!source.found()) {
        out.add(Level::ERROR, source.given, 0, source.problem);
        return UNREADABLE;
    }
    definitionFile = source.shownDefinition();
    if (!source.builtin && findBuiltinSkin(source.name)) {
        out.add(Level::ERROR, definitionFile, 0,
                inQuotes(source.name) + " is the name of a built-in skin: Nalvu shows its own " + source.name +
                    " and never reads this one; give the definition file and the folder another name");
        return HAS_ERRORS;
    }

    // Declared outside the branch so that the view lives until run() returns, through the load and
    // all the passes that open the skin's files.
    std::unique_ptr<SkinFolderView> view;
    if (!source.builtin) {
        view = std::make_unique<SkinFolderView>(source.folder);
        if (!view->ok) {
            out.add(Level::ERROR, definitionFile, 0, view->problem);
            return UNREADABLE;
        }
    }
    std::string text;
    if (!readDefinition(text)) {
        return UNREADABLE;
    }

    DefinitionCheck definition(out, definitionFile);
    definition.read(text);

    SkinLoader loader(source.name);
    loader.echo = false;
    // Has to be set before load(), which is when the findings arrive. They are only collected
    // here; the passes read them later.
    loader.onFinding = [this](const SkinLoader::Finding& finding) { loaderFindings.push_back(finding); };
    skin = loader.load();
    // Records and States are matched by position alone. With different counts, a message could
    // point at another State's line, so the records are then dropped and lineOf gives 0.
    if (definition.records.size() == skin.states.size()) {
        records = definition.records;
        emptyLines = definition.emptyLines;
    }

    reportLoaderFindings();
    checkStates(definition);
    // Both passes need at least one State: checkRoles takes the last one without testing for it.
    if (!skin.states.empty()) {
        checkFrameSizes();
        checkRoles();
    }
    checkSounds();
    if (!source.builtin) {
        checkFolder();
        checkWindowsNames();
    }

    out.stateCount = skin.states.size();
    out.frameCount = 0;
    out.soundCount = 0;
    // Counts frame slots, including those whose picture failed to load, while a sound counts only
    // when its clip has data.
    for (const auto& state : skin.states) {
        out.frameCount += state->frames.size();
        out.soundCount += state->clip.length > 0 ? 1 : 0;
    }
    // Sorted before the summary note is added, so the note keeps its place after the sorted
    // entries.
    out.sort(definitionFile);
    // Adding half a megabyte before the shift rounds to the nearest megabyte: 1,500,000 bytes show
    // as 1 MB and 1,600,000 as 2 MB.
    out.add(Level::NOTE, definitionFile, 0,
            std::to_string(loader.frameEntries) + " frames of the " + std::to_string(SkinLoader::MAX_SKIN_FRAMES) +
                " a skin may have, " + std::to_string((loader.pixelBytes + (1 << 19)) >> 20) + " MB of the " +
                std::to_string(SkinLoader::MAX_SKIN_PIXEL_BYTES >> 20) + " MB of decoded pixels");
    // Warnings and notes do not change the exit status; a skin with nothing but those is CLEAN.
    return out.count(Level::ERROR) > 0 ? HAS_ERRORS : CLEAN;
}

// Passes on each loader finding as an error, with its paths put in the form the user is shown. A
// negative State index means that the finding concerns the skin as a whole, so it gets no line and
// no State.
void SkinCheck::reportLoaderFindings()
{
    for (const SkinLoader::Finding& finding : loaderFindings) {
        const std::string text = visible(source.showPaths(finding.text));
        if (finding.stateIndex < 0) {
            report->add(Level::ERROR, definitionFile, 0, text);
            continue;
        }
        const size_t index = static_cast<size_t>(finding.stateIndex);
        // Recognises the pixel limit by the wording of the finding, built from the same constant.
        // If the loader's text changes, this must change with it, or checkFrames will report the
        // frames left unloaded by the limit one by one.
        if (text.find("more than " + std::to_string(SkinLoader::MAX_SKIN_PIXEL_BYTES >> 20) + " MB") !=
            std::string::npos) {
            pixelLimitHit = true;
        }
        std::string about = stateText(*skin.states[index]);
        if (finding.frame > 0) {
            about += " frame " + std::to_string(finding.frame);
        }
        const RecordKey key = finding.sound ? RecordKey::SOUND : RecordKey::IMG_NAME;
        add(Level::ERROR, lineOf(index, key), about + ": " + text, index, finding.frame);
    }
}

// Looks at each State's count and interval, then hands its pictures to checkFrames. Without any
// State there is a single error and nothing more to look at.
void SkinCheck::checkStates(const DefinitionCheck& definition)
{
    if (skin.states.empty()) {
        report->add(Level::ERROR, definitionFile, 0,
                    "no record with a name, so Nalvu builds no State and shows nothing of this skin");
        return;
    }
    for (size_t i = 0; i < skin.states.size(); ++i) {
        const State& state = *skin.states[i];
        const DefinitionCheck::Record* record = recordOf(i);
        // A finding about the whole State, such as a refused image name, already explains why it
        // has no frames, so the count is not blamed as well.
        if (state.count == 0 && !loaderReported(i, 0)) {
            std::string why = "count is 0";
            // The loaded State no longer shows a negative count, so the raw record is asked first:
            // -3 is reported as -3, not as 0. Next comes the definition's own account of where the
            // value came from, and plain "count is 0" is the fallback.
            if (record && record->fields.count < 0) {
                why = "count is " + std::to_string(record->fields.count) + ", and a negative count gives no frames";
            } else if (record && !definition.origin(*record, RecordKey::COUNT).empty()) {
                why = definition.origin(*record, RecordKey::COUNT);
            }
            add(Level::ERROR, lineOf(i, RecordKey::COUNT),
                stateText(state) + " has no frames, so nothing shows while the dog is in it: " + why, i);
        }
        if (state.interval <= 0) {
            const std::string why = record ? definition.origin(*record, RecordKey::INTERVAL) : "";
            add(Level::WARNING, lineOf(i, RecordKey::INTERVAL),
                stateText(state) + " has interval " + std::to_string(state.interval) +
                    ": its frames change on every pass of Nalvu's loop, which then never rests and keeps a "
                    "processor core busy while the dog is in it" +
                    (why.empty() ? "" : " (" + why + ")"),
                i);
        }
        checkFrames(i, definition);
    }
}

// Goes through the frames once, reporting missing and fully transparent ones singly and gathering
// the other problems into lists. Each list then becomes one warning, so a State with forty opaque
// frames gives one entry instead of forty.
void SkinCheck::checkFrames(size_t index, const DefinitionCheck& /*definition*/)
{
    const State& state = *skin.states[index];
    const int32_t line = lineOf(index, RecordKey::IMG_NAME);
    std::vector<int32_t> opaque, jpeg, webp;
    std::map<std::string, std::vector<int32_t>> keyed; // colour -> frames
    for (size_t j = 0; j < state.frames.size(); ++j) {
        const int32_t frame = static_cast<int32_t>(j) + 1;
        SDL_Surface* surface = state.frames[j].get();
        if (!surface) {
            // Once the pixel limit is hit, later frames can be empty without a finding of their
            // own, so the flag keeps them quiet too.
            if (!loaderReported(index, frame) && !pixelLimitHit) {
                add(Level::ERROR, line,
                    stateText(state) + " frame " + std::to_string(frame) +
                        ": the picture could not be turned into 32-bit colour",
                    index, frame);
            }
            continue;
        }
        const Coverage seen = coverage(surface);
        if (seen.total > 0 && seen.transparent == seen.total) {
            add(Level::ERROR, line,
                stateText(state) + " frame " + std::to_string(frame) +
                    " is fully transparent: the dog disappears while it shows",
                index, frame);
        } else if (seen.transparent == 0) {
            opaque.push_back(frame);
        }
        // Frames are grouped by the key colour: if frames 1 to 4 have white in the corner and
        // frame 5 has green, there are two warnings, each naming its colour.
        if (SDL_SurfaceHasColorKey(surface)) {
            Uint8 r = 0, g = 0, b = 0, a = 0;
            SDL_ReadSurfacePixel(surface, 0, 0, &r, &g, &b, &a);
            keyed[colourText(r, g, b)].push_back(frame);
        }
        // A decoded surface no longer tells which file format it came from, so the file is opened
        // again and only its header is read. A header that cannot be read is passed over here.
        if (!source.builtin) {
            SdlIOStreamPtr io = openRegularFile(skinFramePath(source.name, state.img_name, static_cast<int>(j)));
            FrameHeader header;
            if (io && readFrameHeader(io.get(), "", header)) {
                if (header.format == FrameFormat::JPEG) {
                    jpeg.push_back(frame);
                } else if (header.format == FrameFormat::WEBP) {
                    webp.push_back(frame);
                }
            }
        }
    }
    if (!opaque.empty()) {
        add(Level::WARNING, line,
            stateText(state) + ": " + frameRanges(opaque) +
                (opaque.size() == 1 ? " has no transparent pixel: the dog's window is a solid rectangle while it shows"
                                    : " have no transparent pixel: the dog's window is a solid rectangle while they "
                                      "show"),
            index);
    }
    for (const auto& [colour, frames] : keyed) {
        add(Level::WARNING, line,
            stateText(state) + ": " + frameRanges(frames) + (frames.size() == 1 ? " has" : " have") +
                " no alpha channel, so the colour of the top-left pixel, " + colour +
                ", becomes transparent wherever it appears in " + (frames.size() == 1 ? "it" : "them"),
            index);
    }
    if (!jpeg.empty()) {
        add(Level::WARNING, line,
            stateText(state) + ": " + frameRanges(jpeg) +
                (jpeg.size() == 1 ? " is a JPEG picture" : " are JPEG pictures") +
                ": JPEG keeps no transparency and blurs colours, so the see-through "
                "background leaves a ragged fringe; PNG keeps every pixel",
            index);
    }
    if (!webp.empty()) {
        add(Level::WARNING, line,
            stateText(state) + ": " + frameRanges(webp) +
                (webp.size() == 1 ? " is a WebP picture" : " are WebP pictures") +
                ", which Nalvu for Windows cannot read",
            index);
    }
}

// Counts every frame size in the skin first, then compares each State with the commonest one.
// Frames that did not load are skipped, and a skin with a single size ends early.
void SkinCheck::checkFrameSizes()
{
    // The window takes each frame's size with its top-left corner in place,
    // so a frame of another size makes the dog jump.
    std::map<std::pair<int, int>, size_t> frequency;
    for (const auto& state : skin.states) {
        for (const SdlSurfacePtr& frame : state->frames) {
            if (frame) {
                ++frequency[{frame->w, frame->h}];
            }
        }
    }
    if (frequency.size() <= 1) {
        return;
    }
    // With a tie, the first size in map order wins, which is the narrower and then the lower one:
    // four frames of 64x64 and four of 128x128 make 64x64 the common size.
    const auto common = std::max_element(frequency.begin(), frequency.end(), [](const auto& a, const auto& b) {
                            return a.second < b.second;
                        })->first;
    for (size_t i = 0; i < skin.states.size(); ++i) {
        const State& state = *skin.states[i];
        std::map<std::pair<int, int>, std::vector<int32_t>> sizes;
        for (size_t j = 0; j < state.frames.size(); ++j) {
            if (state.frames[j]) {
                sizes[{state.frames[j]->w, state.frames[j]->h}].push_back(static_cast<int32_t>(j) + 1);
            }
        }
        const int32_t line = lineOf(i, RecordKey::IMG_NAME);
        // A State of mixed sizes is reported for that alone, with a list such as "frames 1-3
        // 64x64, frame 4 80x64". Only a State whose frames all agree is compared with the rest of
        // the skin.
        if (sizes.size() > 1) {
            std::string list;
            for (const auto& [size, frames] : sizes) {
                list += (list.empty() ? "" : ", ") + frameRanges(frames) + " " + sizeText(size.first, size.second);
            }
            add(Level::WARNING, line,
                stateText(state) + ": its frames differ in size (" + list +
                    "): the window keeps its top-left corner, so the dog jumps as they change",
                i);
        } else if (sizes.size() == 1 && sizes.begin()->first != common) {
            add(Level::WARNING, line,
                stateText(state) + ": its frames are " +
                    sizeText(sizes.begin()->first.first, sizes.begin()->first.second) + ", most of the skin's are " +
                    sizeText(common.first, common.second) +
                    ": the window keeps its top-left corner, so the dog jumps when it enters this State",
                i);
        }
    }
}

// Works in three steps: what the dog loses for each role no State fills, whether States with a
// role move the way that role needs, and which ordinary names nearly match a role. Must not be
// called without States.
void SkinCheck::checkRoles()
{
    // The State that fills a role, or null when none does.
    const auto slot = [this](int32_t role) { return skin.roleSlots[static_cast<size_t>(role)]; };
    const auto missing = [this](int32_t role, Level level, const std::string& consequence) {
        report->add(level, definitionFile, 0,
                    std::string("no \"") + SkinLoader::roleName(role) + "\" State: " + consequence);
    };
    const State* last = skin.states.back().get();
    if (!slot(ROLE_STAY)) {
        std::string what = "the tray icon and the settings window have no picture of the dog, and a dog that walks "
                           "into the screen's edge on the ground keeps walking into it until the next behaviour";
        // Landing matters only when a jump can both start and turn downwards, so this is added
        // only with both jump States present.
        if (slot(ROLE_JUMP) && slot(ROLE_JUMP_END)) {
            what += "; a jump never lands: the dog sinks out of the bottom of the screen";
        }
        missing(ROLE_STAY, Level::ERROR, what);
    }
    // A missing flop is looked at only when there is a drop, because without a drop the dog never
    // falls and has nothing to stop.
    if (!slot(ROLE_DROP)) {
        missing(ROLE_DROP, Level::ERROR,
                "the dog will not fall: it hangs in the air where it appears and wherever it is dropped, showing "
                "State " +
                    inQuotes(last->name));
    } else if (!slot(ROLE_FLOP)) {
        missing(ROLE_FLOP, Level::ERROR,
                "a falling dog does not stop at the ground line: it falls out of the bottom of the screen");
    }
    if (!slot(ROLE_JUMP)) {
        missing(ROLE_JUMP, Level::WARNING, "the dog never jumps");
        if (slot(ROLE_JUMP_END)) {
            const State* end = slot(ROLE_JUMP_END);
            // The slot holds the State itself, not its index, so the index that add and lineOf
            // need is found by comparing pointers.
            for (size_t i = 0; i < skin.states.size(); ++i) {
                if (skin.states[i].get() == end) {
                    add(Level::WARNING, lineOf(i, RecordKey::NAME),
                        "State \"jump_end\" never shows: only the top of a jump enters it", i);
                }
            }
        }
    } else if (!slot(ROLE_JUMP_END)) {
        missing(ROLE_JUMP_END, Level::ERROR,
                "a jump never ends: the dog rises out of the top of the screen and stays there");
    }
    if (!slot(ROLE_HANG)) {
        missing(ROLE_HANG, Level::WARNING, "picked up with the mouse, the dog goes on showing what it was doing");
    }
    if (!slot(ROLE_FAST_RIGHT)) {
        missing(ROLE_FAST_RIGHT, Level::WARNING,
                "with \"run away from the mouse\" on, the dog does not run away to the right");
    }
    if (!slot(ROLE_FAST_LEFT)) {
        missing(ROLE_FAST_LEFT, Level::WARNING,
                "with \"run away from the mouse\" on, the dog does not run away to the left");
    }
    if (skin.randomPool.empty()) {
        report->add(Level::ERROR, definitionFile, 0,
                    "no State that Nalvu can pick at random (every State has a role that it only enters on cue): "
                    "the dog does nothing once it has landed");
    }

    // Roles that end by reaching a line on the screen must move towards it:
    // none of them can be interrupted by the next behaviour.
    for (size_t i = 0; i < skin.states.size(); ++i) {
        const State& state = *skin.states[i];
        const int32_t yLine = lineOf(i, RecordKey::Y);
        const int32_t xLine = lineOf(i, RecordKey::X);
        const std::string moves = stateText(state) + " has y=" + std::to_string(state.y);
        switch (state.role) {
        case ROLE_DROP:
            // Screen y grows downwards, so falling needs y above 0. Zero is refused along with
            // negative values, because a dog that does not move never arrives either.
            if (state.y <= 0) {
                add(Level::ERROR, yLine, moves + ": a falling dog never reaches the ground and stays in the air", i);
            }
            break;
        case ROLE_JUMP:
            if (state.y >= 0) {
                add(Level::ERROR, yLine,
                    moves + ": a jump never reaches its top, so it never ends (a jump cannot be interrupted)", i);
            }
            break;
        case ROLE_JUMP_END:
            if (state.y <= 0) {
                add(Level::ERROR, yLine, moves + ": the end of a jump never reaches the ground", i);
            }
            break;
        case ROLE_FAST_RIGHT:
        case ROLE_FAST_LEFT: {
            // Only the sign of x is judged here. The case then falls through, so that a running
            // State also gets the test for vertical drift.
            const bool right = state.role == ROLE_FAST_RIGHT;
            if (right ? state.x <= 0 : state.x >= 0) {
                add(Level::WARNING, xLine,
                    stateText(state) + " has x=" + std::to_string(state.x) + ": it should run to the " +
                        (right ? "right (x above 0)" : "left (x below 0)"),
                    i);
            }
        }
            [[fallthrough]];
        case ROLE_NONE:
        case ROLE_STAY:
        case ROLE_FLOP:
            // With y=2 the dog moves 2 pixels per step and 5000 / 25 = 200 steps, so 400 pixels
            // before the next behaviour. The values are widened to 64 bits before they are negated
            // or multiplied, so extreme ones do not overflow.
            if (state.y != 0) {
                add(Level::WARNING, yLine,
                    moves + ": the dog drifts " + (state.y < 0 ? "up" : "down") + " " +
                        std::to_string(state.y < 0 ? -static_cast<int64_t>(state.y) : state.y) +
                        " pixels every 25 ms (" + std::to_string(static_cast<int64_t>(state.y) * STEPS_PER_BEHAVIOUR) +
                        " before the next behaviour), and nothing stops it at the screen's edge",
                    i);
            }
            break;
        // Roles not named above, such as ROLE_HANG, have no rule about their movement.
        default: break;
        }
    }
    // A name that differs from a role's name only in case or blanks is an
    // ordinary behaviour, which the author hardly meant.
    for (size_t i = 0; i < skin.states.size(); ++i) {
        const State& state = *skin.states[i];
        if (state.role != ROLE_NONE) {
            continue;
        }
        // The loose form turns "-" and blanks into "_", drops other white space and lowers the
        // case, so "Jump-End" becomes "jump_end" and matches that role's name. States that do have
        // a role were skipped above.
        std::string loose;
        for (unsigned char c : state.name) {
            if (c == '-' || c == ' ') {
                loose += '_';
            } else if (!SDL_isspace(c)) {
                loose += static_cast<char>(SDL_tolower(c));
            }
        }
        for (int32_t role = ROLE_STAY; role < ROLE_COUNT; ++role) {
            if (loose == SkinLoader::roleName(role)) {
                add(Level::WARNING, lineOf(i, RecordKey::NAME),
                    stateText(state) + " is an ordinary behaviour: Nalvu gives a role only to the exact name \"" +
                        SkinLoader::roleName(role) + "\"",
                    i);
            }
        }
    }
}

// Tells the author what each State plays, for how long and whether it repeats. States without a
// sound, and those whose sound the loader has already complained about, are passed over.
void SkinCheck::checkSounds()
{
    for (size_t i = 0; i < skin.states.size(); ++i) {
        const State& state = *skin.states[i];
        if (state.sound.empty()) {
            continue;
        }
        bool failed = false;
        for (const SkinLoader::Finding& finding : loaderFindings) {
            failed = failed || (finding.stateIndex == static_cast<int32_t>(i) && finding.sound);
        }
        if (failed) {
            continue;
        }
        const int32_t line = lineOf(i, RecordKey::SOUND);
        std::string what;
        const AssetBlob* clip = source.builtin ? findBuiltinClip(*source.builtin, state.img_name) : nullptr;
        if (clip) {
            // The two built-in clips are told apart by address, so this depends on findBuiltinClip
            // returning a pointer into the skin's own data, not to a copy.
            what =
                std::string("the skin's built-in ") + (clip == &source.builtin->barkClip ? "bark" : "flop") + " clip";
        } else {
            what = source.showPaths(skinSoundPath(source.name, state.img_name, state.sound));
        }
        const SoundClip& sound = state.clip;
        if (sound.length == 0) {
            add(Level::WARNING, line, stateText(state) + ": " + what + " holds no samples: it is silent", i);
            continue;
        }
        // Length is in bytes, so it is divided by bytes per second: 16-bit stereo at 44100 Hz uses
        // 4 * 44100 = 176400, and a clip of 352800 bytes lasts 2.00 s. A zero rate gives 0 seconds
        // instead of a division by zero.
        const int bytesPerSecond = SDL_AUDIO_FRAMESIZE(sound.spec) * sound.spec.freq;
        const double seconds = bytesPerSecond > 0 ? double(sound.length) / bytesPerSecond : 0.0;
        add(Level::NOTE, line,
            stateText(state) + " plays " + what + " (" + secondsText(seconds) + ") " +
                (sound.loop ? "over and over while the dog is in it" : "once each time the dog enters it"),
            i);
    }
}

// Compares the folder with what the States read. It first collects every path in use, relative to
// the skin folder, then walks the folder and warns about whatever is not in that set.
void SkinCheck::checkFolder()
{
    const fs::path skinFolder = source.folder / source.name;
    const std::string shownFolder = source.shownPath(source.name);
    std::error_code ec;
    if (!fs::is_directory(skinFolder, ec)) {
        report->add(Level::ERROR, definitionFile, 0,
                    "there is no folder " + shownFolder +
                        " beside it: the settings menu lists a skin by its folder, so Nalvu never offers this one");
        return;
    }
    // Every file a State reads, and the folders on the way to them.
    std::set<std::string> used;
    std::set<std::string> usedFolders;
    std::map<std::string, std::vector<std::string>> countsByImage;
    for (const auto& state : skin.states) {
        if (!isSafeSkinPart(state->img_name)) {
            continue;
        }
        const fs::path image = fs::path(state->img_name);
        for (size_t j = 0; j < state->frames.size(); ++j) {
            // Both sides must be spelled alike to match: normalising makes "./walk" and "walk"
            // both give "walk/1.png", the form the walk below produces with forward slashes.
            used.insert((image / (std::to_string(j + 1) + ".png")).lexically_normal().generic_string());
        }
        if (!state->sound.empty() && isSafeSkinPart(state->sound)) {
            used.insert((image / state->sound).lexically_normal().generic_string());
        }
        // Several States may share one image folder with different counts, so all of them are kept
        // for the message about surplus frames.
        countsByImage[image.lexically_normal().generic_string()].push_back(
            "State " + inQuotes(state->name) + " has count " + std::to_string(state->frames.size()));
    }
    for (const std::string& file : used) {
        // Adds each folder above the file: "a/b/1.png" marks "a/b" and "a". The loop ends because
        // the parent of a single relative name is empty.
        for (fs::path folder = fs::path(file).parent_path(); !folder.empty(); folder = folder.parent_path()) {
            usedFolders.insert(folder.generic_string());
        }
    }

    int entries = 0;
    // Errors go into ec instead of being thrown, and one that occurs during the walk ends it.
    // Folders that may not be opened are skipped.
    fs::recursive_directory_iterator it(skinFolder, fs::directory_options::skip_permission_denied, ec);
    for (const fs::recursive_directory_iterator end; !ec && it != end; it.increment(ec)) {
        // Folders and files in use count towards the limit too, since it bounds the work of the
        // walk and not the number of warnings.
        if (++entries > MAX_FOLDER_ENTRIES) {
            report->add(Level::WARNING, shownFolder, 0,
                        "holds more than " + std::to_string(MAX_FOLDER_ENTRIES) +
                            " files; the rest were not looked at");
            break;
        }
        const std::string relative = it->path().lexically_relative(skinFolder).generic_string();
        const std::string shown = shownFolder + "/" + relative;
        std::error_code typeError;
        if (it->is_directory(typeError)) {
            if (!usedFolders.count(relative)) {
                report->add(Level::WARNING, shown, 0, "no State uses this folder");
                // An unused folder is reported once and not entered, so its contents do not each
                // add a warning.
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
        // characters or fewer gives an empty stem and so never counts as numbered.
        std::string stem = name.size() > 4 ? name.substr(0, name.size() - 4) : "";
        const bool numbered =
            !stem.empty() && std::all_of(stem.begin(), stem.end(), [](char c) { return c >= '0' && c <= '9'; });
        std::string ext = name.size() > 4 ? name.substr(name.size() - 4) : "";
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(SDL_tolower(c)); });
        std::string message = "no State uses this file";
        // The order decides which hint is given: "3.PNG" gets the one about case, "03.png" the one
        // about zeros. A plain "9.png" that gets past both is not among the frames in use, so it
        // lies beyond the counts listed for its folder.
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
        report->add(Level::WARNING, shown, 0, message);
    }
}

// Warns about names that are accepted under the default rules but refused under the Windows ones.
// A name the default rules refuse as well is left out here.
void SkinCheck::checkWindowsNames()
{
    const auto refusedOnWindows = [](const std::string& part, bool isName) {
        return isName ? isSafeSkinName(part) && !isSafeSkinName(part, PathRules::WINDOWS)
                      : isSafeSkinPart(part) && !isSafeSkinPart(part, PathRules::WINDOWS);
    };
    if (refusedOnWindows(source.name, true)) {
        report->add(Level::WARNING, definitionFile, 0,
                    "Nalvu for Windows refuses the skin name " + inQuotes(source.name) +
                        ": there \":\" and \"\\\" are not part of a file name");
    }
    std::set<std::string> seen;
    for (size_t i = 0; i < skin.states.size(); ++i) {
        const State& state = *skin.states[i];
        for (const auto& [part, key] : {std::pair<std::string, RecordKey>{state.img_name, RecordKey::IMG_NAME},
                                        std::pair<std::string, RecordKey>{state.sound, RecordKey::SOUND}}) {
            // insert comes last in the test, so only refused parts are remembered, and each is
            // reported once, at the first State that uses it. Image and sound names share the set.
            if (!part.empty() && refusedOnWindows(part, false) && seen.insert(part).second) {
                add(Level::WARNING, lineOf(i, key),
                    "Nalvu for Windows refuses " + inQuotes(part) +
                        ": there \":\" names a drive and \"\\\" separates folders",
                    i);
            }
        }
    }
}
