/*
 * Checks one skin, fills a report and sums it up as CLEAN, HAS_ERRORS or UNREADABLE. The
 * definition is read twice: DefinitionCheck keeps where each value stands in the text, and Nalvu's
 * own SkinLoader builds the States and reports what fails. CheckContext joins the two by index and
 * is what the later checks work on. Faults that would make further findings pointless, such as a
 * missing file or Windows line ends, end the run early. The loader must have run before its
 * findings are reported, and they come before the sound check, which skips sounds that already
 * failed.
 */
#include "SkinCheck.h"

#include "FolderCheck.h"
#include "FrameCheck.h"
#include "RoleCheck.h"
#include "ShownText.h"
#include "SkinFolderView.h"
#include "skin/SkinPath.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <cstdio>
#include <memory>

namespace {

using Level = CheckReport::Level;

bool startsWith(const std::string& text, const std::string& start)
{
    // A text shorter than `start` just compares unequal, since compare clips the length to what is
    // there.
    return text.compare(0, start.size(), start) == 0;
}

// `text` without the first `cut`, if it holds it.
std::string without(std::string text, const std::string& cut)
{
    const size_t at = text.find(cut);
    if (at != std::string::npos) {
        text.erase(at, cut.size());
    }
    return text;
}

// Saved with Windows line ends: a carriage return before every line feed.
// (A file with only some is read line by line, with a word on each.)
bool hasWindowsLineEnds(const std::string& text)
{
    // One bare line feed is enough for false, and so is a text with no line feed: "a\r\nb\r\n"
    // gives true, "a\r\nb\n" false.
    size_t feeds = 0;
    for (size_t at = text.find('\n'); at != std::string::npos; at = text.find('\n', at + 1)) {
        if (at == 0 || text[at - 1] != '\r') {
            return false;
        }
        ++feeds;
    }
    return feeds > 0;
}

std::string secondsText(double seconds)
{
    char text[32];
    std::snprintf(text, sizeof text, "%.2f s", seconds);
    return text;
}

} // namespace

SkinCheck::SkinCheck(const SkinSource& source) : source(source) { }

int SkinCheck::readDefinition(CheckContext& context, std::string& text)
{
    if (source.builtin) {
        // The length comes from the blob, so the data needs no closing zero.
        text.assign(reinterpret_cast<const char*>(source.builtin->definition.data), source.builtin->definition.size);
        return CLEAN;
    }
    if (!isSafeSkinName(source.name)) {
        // `text` stays empty here; run keeps this apart from an empty file with `readText`.
        return CLEAN; // the loader refuses it and says so
    }
    std::string problem;
    switch (SkinLoader::readDefinitionFile(skinDefinitionPath(source.name), text, problem)) {
    case SkinLoader::DefinitionRead::READ: return CLEAN;
    case SkinLoader::DefinitionRead::UNREADABLE:
        context.report.add(Level::ERROR, context.definitionFile, 0,
                           "cannot read the definition: " + source.showPaths(problem));
        return UNREADABLE;
    // The file was found but its size is at fault, so this counts as an error in the skin, not as
    // UNREADABLE.
    case SkinLoader::DefinitionRead::TOO_LARGE:
        context.report.add(Level::ERROR, context.definitionFile, 0, source.showPaths(problem));
        return HAS_ERRORS;
    }
    // Reached only by a value outside the cases above.
    return UNREADABLE;
}

int SkinCheck::run(CheckReport& out)
{
    out.skinName = source.name.empty() ? source.given : source.name;
    out.builtin = source.builtin != nullptr;
    if (!source.found()) {
        out.add(Level::ERROR, source.given, 0, source.problem);
        return UNREADABLE;
    }
    CheckContext context(source, out);
    context.definitionFile = source.shownDefinition();
    // Stops before loading, since findings about this folder would concern files that Nalvu never
    // reads.
    if (!source.builtin && findBuiltinSkin(source.name)) {
        out.add(Level::ERROR, context.definitionFile, 0,
                inQuotes(source.name) + " is the name of a built-in skin: Nalvu shows its own " + source.name +
                    " and never reads this one; give the definition file and the folder another name");
        return HAS_ERRORS;
    }

    // Nalvu reads a folder skin from "skin/<name>" of its working directory.
    std::unique_ptr<SkinFolderView> view;
    // Made before readDefinition, whose path is built from the name alone, and held until run
    // returns, so it lasts through the loader and all later checks.
    if (!source.builtin) {
        view = std::make_unique<SkinFolderView>(source.folder, source.name);
        if (!view->ok) {
            out.add(Level::ERROR, context.definitionFile, 0, view->problem);
            return UNREADABLE;
        }
    }
    std::string text;
    const int read = readDefinition(context, text);
    if (read != CLEAN) {
        return read;
    }
    if (hasWindowsLineEnds(text)) {
        return reportWindowsLineEnds(context, text);
    }
    DefinitionCheck definition(out, context.definitionFile);
    definition.read(text);

    SkinLoader loader(source.name);
    loader.echo = false;
    // Set before load, because findings arrive while it runs. The lambda holds `context` by
    // reference, so the loader must not outlive it.
    loader.onFinding = [&context](const SkinLoader::Finding& finding) { context.loaderFindings.push_back(finding); };
    context.skin = loader.load();
    context.pixelLimitHit = loader.pixelLimitReported;
    // Records and States are matched by position only. With 3 records and 2 States, index 1 could
    // pair a State with the wrong record, so no records are handed over and the checks do without
    // them.
    if (definition.records.size() == context.skin.states.size()) {
        context.records = definition.records;
        context.emptyLines = definition.emptyLines;
    }

    reportLoaderFindings(context);
    // An unsafe name left `text` unread, and an unread text must not be reported as an empty
    // definition.
    const bool readText = source.builtin || isSafeSkinName(source.name);
    checkStates(context, definition, readText && text.empty());
    FrameCheck(context).run();
    if (!context.skin.states.empty()) {
        RoleCheck(context).run();
    }
    checkSounds(context);
    if (!source.builtin) {
        FolderCheck(context).run();
    }

    out.stateCount = context.skin.states.size();
    out.frameCount = 0;
    out.soundCount = 0;
    for (const auto& state : context.skin.states) {
        out.frameCount += state->frames.size();
        out.soundCount += state->clip.length > 0 ? 1 : 0;
    }
    // Sorted before the totals are added, so that note stays last.
    out.sort(context.definitionFile);
    // Adding half a megabyte before the shift rounds to the nearest: 1.5 MB shows as 2, 1.4 MB as
    // 1.
    out.add(Level::NOTE, context.definitionFile, 0,
            std::to_string(loader.frameEntries) + " frames of the " + std::to_string(SkinLoader::MAX_SKIN_FRAMES) +
                " a skin may have, " + std::to_string((loader.pixelBytes + (1 << 19)) >> 20) + " MB of the " +
                std::to_string(SkinLoader::MAX_SKIN_PIXEL_BYTES >> 20) + " MB of decoded pixels");
    // Warnings and notes leave the result CLEAN.
    return out.count(Level::ERROR) > 0 ? HAS_ERRORS : CLEAN;
}

int SkinCheck::reportWindowsLineEnds(CheckContext& context, const std::string& text)
{
    // Everything else that goes wrong follows from this; one message says it.
    SkinLoader loader(source.name);
    loader.echo = false;
    // Builds the States from the text already read, to tell the author what Nalvu makes of it. No
    // onFinding is set, so findings of this load go nowhere.
    const LoadedSkin skin = loader.loadDefinition(text);
    std::string built = "no State";
    if (skin.states.size() == 1) {
        built = "a single State, " + inQuotes(skin.states[0]->name) + ", from the whole file";
    } else if (!skin.states.empty()) {
        built = std::to_string(skin.states.size()) + " States whose names and image names end in a carriage return";
    }
    context.report.add(Level::ERROR, context.definitionFile, 0,
                       "the file has Windows line ends (a carriage return before each line feed); Nalvu keeps the "
                       "carriage return in every value, finds no empty line between records and builds " +
                           built +
                           ", so the dog shows nothing of this skin. Save it with Unix line ends (line feeds only), "
                           "for example with dos2unix " +
                           context.definitionFile);
    context.report.stateCount = skin.states.size();
    return HAS_ERRORS;
}

// Recognises the loader's messages by their opening words and rewrites them for the skin's author;
// a text that matches none goes on as it is. The first branch must stay ahead of the second: both
// match a failed frame, and the second takes those of built-in skins and those without a State or
// frame number.
std::string SkinCheck::authorText(const SkinLoader::Finding& finding, const State* state) const
{
    static const std::string FRAME_FAILED = "could not create pet surface: ";
    static const std::string BUILTIN_FRAME = "could not open io for pet: ";
    static const std::string BUILTIN_SOUND = "could not open io for sound: ";
    static const std::string SOUND_FAILED = "failed to load audio ";
    std::string text = finding.text;
    if (state && !source.builtin && finding.frame > 0 && startsWith(text, FRAME_FAILED)) {
        // The reason often names the file already; say it once, up front.
        const std::string path = skinFramePath(source.name, state->img_name, finding.frame - 1);
        std::string reason = text.substr(FRAME_FAILED.size());
        // The longer phrase goes first: taking "P: " out of "Couldn't open P: no such file" would
        // leave "Couldn't open " behind.
        reason = without(without(reason, "Couldn't open " + path + ": "), path + ": ");
        // Turns "P is damaged" into "it is damaged", as the new text has just named P.
        if (startsWith(reason, path + " ")) {
            reason = "it" + reason.substr(path.size());
        }
        text = "Nalvu cannot read " + path + ": " + reason + "; the dog disappears while this frame is due";
    } else if (startsWith(text, FRAME_FAILED)) {
        text = "Nalvu cannot read the frame: " + text.substr(FRAME_FAILED.size());
    } else if (startsWith(text, BUILTIN_FRAME)) {
        text = "Nalvu cannot read the built-in frame: " + text.substr(BUILTIN_FRAME.size());
    } else if (startsWith(text, BUILTIN_SOUND)) {
        text = "Nalvu cannot read the built-in sound: " + text.substr(BUILTIN_SOUND.size());
    } else if (startsWith(text, SOUND_FAILED) && state) {
        const std::string path = skinSoundPath(source.name, state->img_name, state->sound);
        std::string reason = text.substr(SOUND_FAILED.size());
        // Here the bare path goes first, so "P: Couldn't open P: no such file" loses its leading
        // "P: " and then the phrase, leaving "no such file".
        reason = without(without(reason, path + ": "), "Couldn't open " + path + ": ");
        text = "Nalvu cannot play " + path + ": " + reason + "; the State is silent";
    }
    // Escaping comes last so that it also covers the paths showPaths puts in.
    return visible(source.showPaths(text));
}

void SkinCheck::reportLoaderFindings(CheckContext& context)
{
    for (const SkinLoader::Finding& finding : context.loaderFindings) {
        // A negative index marks a finding about the whole skin. Any other is used unchecked, so
        // context.skin must come from the same load as the findings.
        const State* state =
            finding.stateIndex >= 0 ? context.skin.states[static_cast<size_t>(finding.stateIndex)].get() : nullptr;
        const std::string text = authorText(finding, state);
        if (finding.stateIndex < 0) {
            context.report.add(Level::ERROR, context.definitionFile, 0, text);
            continue;
        }
        const size_t index = static_cast<size_t>(finding.stateIndex);
        std::string about = CheckContext::stateText(*context.skin.states[index]);
        if (finding.frame > 0) {
            about += " frame " + std::to_string(finding.frame);
        }
        // Points a frame finding at the image name, since the frame paths are built from it.
        const RecordKey key = finding.sound ? RecordKey::SOUND : RecordKey::IMG_NAME;
        context.add(Level::ERROR, context.lineOf(index, key), about + ": " + text, index, finding.frame);
    }
}

void SkinCheck::checkStates(CheckContext& context, const DefinitionCheck& definition, bool emptyText)
{
    if (context.skin.states.empty()) {
        context.report.add(Level::ERROR, context.definitionFile, 0,
                           std::string(emptyText ? "the definition is empty" : "no record has a name") +
                               ", so Nalvu builds no State and shows nothing of this skin");
        return;
    }
    bool budgetSpent = false;
    for (size_t i = 0; i < context.skin.states.size(); ++i) {
        const State& state = *context.skin.states[i];
        const DefinitionCheck::Record* record = context.recordOf(i);
        // The loader says once where the skin's frame budget ran out; the
        // States after that have none.
        const bool cut = record && state.count < std::max(record->fields.count, 0);
        budgetSpent = budgetSpent || cut;
        if (state.count == 0 && !budgetSpent) {
            std::string why = "count is 0";
            if (record && record->fields.count < 0) {
                why = "count is " + std::to_string(record->fields.count) + ", and a negative count gives no frames";
            } else if (record && !definition.origin(*record, RecordKey::COUNT).empty()) {
                // Where the record can say how the count came about, that replaces the bare "count
                // is 0".
                why = definition.origin(*record, RecordKey::COUNT);
            }
            context.add(
                Level::ERROR, context.lineOf(i, RecordKey::COUNT),
                CheckContext::stateText(state) + " has no frames, so nothing shows while the dog is in it: " + why, i);
        }
        if (state.interval <= 0) {
            const std::string why = record ? definition.origin(*record, RecordKey::INTERVAL) : "";
            context.add(Level::WARNING, context.lineOf(i, RecordKey::INTERVAL),
                        CheckContext::stateText(state) + " has interval " + std::to_string(state.interval) +
                            ": its frames change on every pass of Nalvu's loop, which then never rests and keeps a "
                            "processor core busy while the dog is in it" +
                            (why.empty() ? "" : " (" + why + ")"),
                        i);
        }
    }
}

void SkinCheck::checkSounds(CheckContext& context)
{
    for (size_t i = 0; i < context.skin.states.size(); ++i) {
        const State& state = *context.skin.states[i];
        if (state.sound.empty()) {
            continue;
        }
        bool failed = false;
        for (const SkinLoader::Finding& finding : context.loaderFindings) {
            // Any sound finding for this State means the failure is already in the report as an
            // error.
            failed = failed || (finding.stateIndex == static_cast<int32_t>(i) && finding.sound);
        }
        if (failed) {
            continue;
        }
        const int32_t line = context.lineOf(i, RecordKey::SOUND);
        std::string what;
        // Null for a folder skin; then the sound is named by its path.
        const AssetBlob* clip = source.builtin ? findBuiltinClip(*source.builtin, state.img_name) : nullptr;
        if (clip) {
            // Tells the clips apart by address, so findBuiltinClip must return a pointer into this
            // same skin, not to a copy.
            what =
                std::string("the skin's built-in ") + (clip == &source.builtin->barkClip ? "bark" : "flop") + " clip";
        } else {
            what = source.showPaths(skinSoundPath(source.name, state.img_name, state.sound));
        }
        const SoundClip& sound = state.clip;
        if (sound.length == 0) {
            context.add(Level::WARNING, line,
                        CheckContext::stateText(state) + ": " + what + " holds no samples: it is silent", i);
            continue;
        }
        // A frame is one sample for every channel: 16-bit stereo takes 4 bytes, so 44100 Hz gives
        // 176400 bytes a second, and 88200 bytes last 0.50 s. A rate of 0 shows as 0.00 s instead
        // of dividing by zero.
        const int bytesPerSecond = SDL_AUDIO_FRAMESIZE(sound.spec) * sound.spec.freq;
        const double seconds = bytesPerSecond > 0 ? double(sound.length) / bytesPerSecond : 0.0;
        context.add(Level::NOTE, line,
                    CheckContext::stateText(state) + " plays " + what + " (" + secondsText(seconds) + ") " +
                        (sound.loop ? "over and over while the dog is in it" : "once each time the dog enters it"),
                    i);
    }
}
