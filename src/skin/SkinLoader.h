#pragma once

#include "sdl/SdlPtr.h"
#include "skin/BuiltinSkins.h"
#include "skin/LoadedSkin.h"
#include "skin/StateRecord.h"

#include <cstdint>
#include <functional>
#include <string>

class SkinParser;

// Loads one skin: the States of its definition with their frames and
// sounds, from the built-in catalogue or from the skin folder. Whatever is
// missing, broken or outside the folder is reported and left empty. One
// loader serves one skin; every load starts from fresh budgets.
class SkinLoader {
public:
    // Larger frames would make a window bigger than any screen.
    static constexpr int MAX_FRAME_SIDE = 4096;
    // A whole skin gets at most this many frame entries and this many bytes
    // of decoded pixels (a built-in skin has 76 frames in about 4 MB); a
    // definition of many thousands of records would otherwise take minutes
    // and gigabytes. A single State may use all of it.
    static constexpr uint64_t MAX_SKIN_FRAMES = 20000;
    static constexpr uint64_t MAX_SKIN_PIXEL_BYTES = 256ull << 20;
    // A definition file larger than this, or with more records, is not
    // read at all: a built-in skin's is 16 records in under 2 kB, and a
    // huge one would take minutes and gigabytes before any budget above
    // stopped it.
    static constexpr uint64_t MAX_DEFINITION_BYTES = 1ull << 20;
    static constexpr uint64_t MAX_DEFINITION_RECORDS = 1000;

    enum class DefinitionRead {
        READ,
        UNREADABLE, // missing, not a regular file, or a read failed
        TOO_LARGE,  // beyond MAX_DEFINITION_BYTES or MAX_DEFINITION_RECORDS
    };
    // Reads a folder skin's definition file whole into `text`. Otherwise
    // `problem` says why: SDL's error text for an unreadable file, a whole
    // message naming `path` for one beyond the limits.
    static DefinitionRead readDefinitionFile(const std::string& path, std::string& text, std::string& problem);

    // One message of a load, as Nalvu writes it, with what it is about.
    struct Finding {
        std::string text;        // the line as logged or printed, without its line break
        std::string state;       // the State's name; empty for the skin as a whole
        int32_t frame = 0;       // frame number counted from 1; 0 when not about a frame
        bool printed = false;    // written to standard output instead of SDL's log
        int32_t stateIndex = -1; // the State's place in definition order; -1 with no State
        bool sound = false;      // about the State's sound rather than its frames
    };
    using FindingCallback = std::function<void(const Finding& finding)>;

    // The name that gives a State role r (1 to 8); "none" for 0.
    static const char* roleName(int32_t role);

    // A folder skin is read from `folder` (with its trailing separator).
    explicit SkinLoader(const std::string& skinName, const std::string& folder = "skin/");
    SkinLoader(const SkinLoader&) = delete;
    SkinLoader& operator=(const SkinLoader&) = delete;

    // Reads the skin's definition and builds every State it names.
    LoadedSkin load();
    // The same from a definition text given here instead of the skin's own.
    LoadedSkin loadDefinition(const std::string& text);

    // Builds the State of one definition record into `skin`.
    void buildState(const StateRecord& record, LoadedSkin& skin);
    // Frame i (from 0) of an image; null when it is missing or refused.
    SdlSurfacePtr loadFrame(const std::string& imageName, int32_t i, const std::string& stateName = "");
    // The State's clip, by its `sound` and `img_name`; silence when none loads.
    void loadSound(State& state);

    std::string skinName;
    std::string folder;         // where a folder skin's files are: "skin/" or the user's skin folder
    const BuiltinSkin* builtin; // the catalogue entry of that name, or null
    // Sees every finding.
    FindingCallback onFinding;
    // Findings also go to SDL's log and standard output, as Nalvu writes
    // them; a tool that reports them its own way turns this off.
    bool echo = true;

    // What the skin being loaded has taken of the budgets.
    uint64_t frameEntries = 0;
    uint64_t pixelBytes = 0;
    bool frameLimitReported = false;
    bool pixelLimitReported = false;
    // The State being built, while buildState runs; -1 otherwise.
    int32_t buildingIndex = -1;

private:
    void startLoad();
    void feedDefinitionFile(SkinParser& parser);
    static std::string overLimit(const std::string& path, const char* what);
    // Null with SDL's error set, or with `reported` set when it said why itself.
    SdlSurfacePtr loadFolderFrame(const std::string& path, const std::string& stateName, int32_t frame, bool& reported);
    // Writes the finding where Nalvu writes it, then hands it on.
    void report(const std::string& text, const std::string& state = "", int32_t frame = 0, bool sound = false);
    void print(const std::string& text);
};
