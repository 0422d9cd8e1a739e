/*
 * Turns a skin definition into a LoadedSkin. The text goes character by character through a
 * SkinParser, whose callback runs buildState for each finished record; buildState calls loadFrame
 * for the pictures and loadSound for the clip, then ties the State to its role and the random
 * pool. Built-in skins take definition and frames from memory, folder skins from files whose names
 * are checked first. A failure does not stop the load but leaves a gap. The budget counters are
 * shared by all States of one load, so startLoad has to run before the first record.
 */
#include "skin/SkinLoader.h"

#include "skin/FramePicture.h"
#include "skin/RegularFile.h"
#include "skin/SkinParser.h"
#include "skin/SkinPath.h"

#include <SDL3/SDL_iostream.h>
#include <SDL3/SDL_log.h>
#include <SDL3_image/SDL_image.h>

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace {

// What a State gets purely from its name. A State whose name is not in the table keeps the role
// and interruptible flag it was constructed with and joins the random pool.
struct RoleRow {
    const char* name;
    int32_t role;
    bool interruptible;
    bool random;
};

const RoleRow ROLE_ROWS[] = {
    {"stay", ROLE_STAY, true, true},
    {"drop", ROLE_DROP, false, false},
    {"jump", ROLE_JUMP, false, true},
    {"jump_end", ROLE_JUMP_END, false, false},
    {"flop", ROLE_FLOP, true, false},
    {"hang", ROLE_HANG, false, false},
    {"fast_right", ROLE_FAST_RIGHT, true, true},
    {"fast_left", ROLE_FAST_LEFT, true, true},
};

// Formats printf-style into a string. SDL allocates the text and SdlArray frees it; a failed
// format gives an empty string.
std::string format(const char* pattern, ...) SDL_PRINTF_VARARG_FUNC(1);

std::string format(const char* pattern, ...)
{
    va_list args;
    va_start(args, pattern);
    char* text = nullptr;
    const int length = SDL_vasprintf(&text, pattern, args);
    va_end(args);
    const SdlArray<char> owned(text);
    return length >= 0 && owned ? std::string(owned.get(), static_cast<size_t>(length)) : std::string();
}

// SDL's log drops a message's final line break; a finding has none either.
std::string withoutLineBreak(const std::string& text)
{
    return !text.empty() && text.back() == '\n' ? text.substr(0, text.size() - 1) : text;
}

} // namespace

// The catalogue is searched once, here. A name found there makes the skin built-in, even when a
// folder of the same name exists.
SkinLoader::SkinLoader(const std::string& skinName, const std::string& folder)
    : skinName(skinName), folder(folder), builtin(findBuiltinSkin(skinName))
{
}

// Searches the same table that buildState matches names against, so both agree. A number outside
// it gives "?".
const char* SkinLoader::roleName(int32_t role)
{
    for (const RoleRow& row : ROLE_ROWS) {
        if (row.role == role) {
            return row.name;
        }
    }
    return role == ROLE_NONE ? "none" : "?";
}

// The State's index comes from buildingIndex, which is why buildState sets it before it loads
// anything.
void SkinLoader::report(const std::string& text, const std::string& state, int32_t frame, bool sound)
{
    if (echo) {
        SDL_Log("%s", text.c_str());
    }
    if (onFinding) {
        onFinding(Finding{withoutLineBreak(text), state, frame, false, buildingIndex, sound});
    }
}

void SkinLoader::print(const std::string& text)
{
    if (echo) {
        std::fputs(text.c_str(), stdout);
        // Flushed at once, so the line is not held back in a buffer when the output is a pipe or a
        // file.
        std::fflush(stdout);
    }
    if (onFinding) {
        onFinding(Finding{withoutLineBreak(text), "", 0, true, -1, false});
    }
}

// Without this, a second load on the same loader would start with the budgets partly used and its
// limit messages already silenced.
void SkinLoader::startLoad()
{
    frameEntries = 0;
    pixelBytes = 0;
    frameLimitReported = false;
    pixelLimitReported = false;
}

// The callback refers to the local `skin`, so States are built while the text is still being fed.
// A definition that cannot be read feeds nothing, and the result has no States.
LoadedSkin SkinLoader::load()
{
    startLoad();
    LoadedSkin skin;
    SkinParser parser([this, &skin](const StateRecord& record) { buildState(record, skin); });
    if (builtin) {
        const unsigned char* text = builtin->definition.data;
        for (uint32_t i = 0; text && i < builtin->definition.size; ++i) {
            parser.feed(static_cast<char>(text[i]));
        }
    } else if (!isSafeSkinName(skinName)) {
        report(format("refused skin name \"%s\": not a plain folder name", skinName.c_str()));
        print("Skin file fail: " + skinDefinitionPath(skinName, folder) + "\n");
    } else {
        feedDefinitionFile(parser);
    }
    parser.finish();
    return skin;
}

// Only the definition text is replaced: frames and sounds still come from the skin this loader was
// made for.
LoadedSkin SkinLoader::loadDefinition(const std::string& text)
{
    startLoad();
    LoadedSkin skin;
    SkinParser parser([this, &skin](const StateRecord& record) { buildState(record, skin); });
    for (char c : text) {
        parser.feed(c);
    }
    parser.finish();
    return skin;
}

std::string SkinLoader::overLimit(const std::string& path, const char* what)
{
    return "skin definition " + path + " has " + what + ", more than any skin needs; it is not read";
}

// Checks the size and then the number of records before any State is built. `text` is left empty
// unless the result is READ.
SkinLoader::DefinitionRead SkinLoader::readDefinitionFile(const std::string& path, std::string& text,
                                                          std::string& problem)
{
    text.clear();
    SdlIOStreamPtr io = openRegularFile(path);
    if (!io) {
        problem = SDL_GetError();
        return DefinitionRead::UNREADABLE;
    }
    const std::string tooLarge = overLimit(
        path, format("more than %llu kB", static_cast<unsigned long long>(MAX_DEFINITION_BYTES >> 10)).c_str());
    // A negative size means SDL could not tell; it passes this test and leaves the limit to the
    // reading loop.
    const Sint64 size = SDL_GetIOSize(io.get());
    if (size > static_cast<Sint64>(MAX_DEFINITION_BYTES)) {
        problem = tooLarge;
        return DefinitionRead::TOO_LARGE;
    }
    // The size said may be wrong, or the file may grow while it is read.
    char chunk[4096];
    size_t got;
    while ((got = SDL_ReadIO(io.get(), chunk, sizeof chunk)) > 0) {
        // Tested before appending, so `text` never outgrows the limit: 256 full chunks make
        // exactly 1048576 bytes and pass, one more byte is refused.
        if (text.size() + got > MAX_DEFINITION_BYTES) {
            problem = tooLarge;
            text.clear();
            return DefinitionRead::TOO_LARGE;
        }
        text.append(chunk, got);
    }
    // SDL_ReadIO returns 0 both at the end and on an error. Without this test a half-read
    // definition would count as whole.
    if (SDL_GetIOStatus(io.get()) == SDL_IO_STATUS_ERROR) {
        problem = SDL_GetError();
        text.clear();
        return DefinitionRead::UNREADABLE;
    }
    // A trial parse that only counts, so records are counted by the same rules that later build
    // them.
    uint64_t records = 0;
    SkinParser counter([&records](const StateRecord&) { ++records; });
    for (char c : text) {
        counter.feed(c);
    }
    counter.finish();
    if (records > MAX_DEFINITION_RECORDS) {
        problem = overLimit(
            path, format("more than %llu records", static_cast<unsigned long long>(MAX_DEFINITION_RECORDS)).c_str());
        text.clear();
        return DefinitionRead::TOO_LARGE;
    }
    return DefinitionRead::READ;
}

// Feeds the parser only when the whole file was accepted. An unreadable file gives a fixed line on
// standard output, without the reason in `problem`; one beyond the limits is reported with its
// full message.
void SkinLoader::feedDefinitionFile(SkinParser& parser)
{
    const std::string path = skinDefinitionPath(skinName, folder);
    std::string text;
    std::string problem;
    switch (readDefinitionFile(path, text, problem)) {
    case DefinitionRead::UNREADABLE: print("Skin file fail: " + path + "\n"); return;
    case DefinitionRead::TOO_LARGE: report(problem); return;
    case DefinitionRead::READ: break;
    }
    for (char c : text) {
        parser.feed(c);
    }
}

void SkinLoader::buildState(const StateRecord& record, LoadedSkin& skin)
{
    // Each State has its own allocation, so the pointers kept in randomPool and roleSlots stay
    // valid while the `states` vector grows.
    skin.states.push_back(std::make_unique<State>());
    State& state = *skin.states.back();
    buildingIndex = static_cast<int32_t>(skin.states.size() - 1);
    static_cast<StateFields&>(state) = record;
    state.clip.loop = record.loop;

    // `frames` always holds exactly `count` entries, within what the skin
    // has left of its budget.
    if (state.count < 0) {
        state.count = 0;
    }
    // The min keeps the unsigned subtraction from wrapping. With 19990 entries used, 10 are left:
    // a count of 25 is cut to 10 and later States get 0 frames.
    const uint64_t framesLeft = MAX_SKIN_FRAMES - std::min(frameEntries, MAX_SKIN_FRAMES);
    if (static_cast<uint64_t>(state.count) > framesLeft) {
        if (!frameLimitReported) {
            frameLimitReported = true;
            report(format("skin \"%s\" has more than %llu frames; State \"%s\" and later ones get only what is left",
                          skinName.c_str(), static_cast<unsigned long long>(MAX_SKIN_FRAMES), state.name.c_str()),
                   state.name);
        }
        state.count = static_cast<int32_t>(framesLeft);
    }
    frameEntries += static_cast<uint64_t>(state.count);
    // Refusing the name here gives one message for the State; loadFrame would repeat its own for
    // every frame. The resize fills the list with null frames, so it still matches the count.
    if (!builtin && state.count > 0 && !isSafeSkinPart(state.img_name)) {
        report(format("refused image name \"%s\" of State \"%s\": not a plain path inside the skin folder",
                      state.img_name.c_str(), state.name.c_str()),
               state.name);
        state.frames.resize(static_cast<size_t>(state.count));
    } else {
        state.frames.reserve(static_cast<size_t>(state.count));
        for (int32_t i = 0; i < state.count; ++i) {
            // A frame that fails is stored as null, so later frames keep their index.
            state.frames.push_back(loadFrame(state.img_name, i, state.name));
        }
    }

    loadSound(state);

    bool random = true;
    for (const RoleRow& row : ROLE_ROWS) {
        if (state.name == row.name) {
            state.role = row.role;
            state.interruptible = row.interruptible;
            random = row.random;
            break;
        }
    }
    if (random) {
        skin.randomPool.push_back(&state);
    }
    // When two States share a role name, the later one takes the slot; the earlier one stays in
    // `states`.
    if (state.role != ROLE_NONE) {
        skin.roleSlots[state.role] = &state;
    }
    buildingIndex = -1;
}

// Gets the picture from memory or from the folder, then puts both kinds through the same size and
// transparency steps. The budget is charged at the very end, so a refused frame costs nothing.
SdlSurfacePtr SkinLoader::loadFrame(const std::string& imageName, int32_t i, const std::string& stateName)
{
    const int32_t frame = i + 1;
    // Once the total reaches 256 MB (268435456 bytes), nothing more is opened, and only the first
    // frame turned away is reported.
    if (pixelBytes >= MAX_SKIN_PIXEL_BYTES) {
        if (!pixelLimitReported) {
            pixelLimitReported = true;
            report(format("skin \"%s\" has more than %llu MB of frames; image \"%s\" frame %d and later ones are not "
                          "loaded",
                          skinName.c_str(), static_cast<unsigned long long>(MAX_SKIN_PIXEL_BYTES >> 20),
                          imageName.c_str(), frame),
                   stateName, frame);
        }
        return nullptr;
    }
    SdlSurfacePtr surface;
    std::string path;
    if (builtin) {
        path = imageName;
        const AssetList& list = builtin->frameLists[lookupImageIndex(imageName)];
        if (i < 0 || static_cast<uint32_t>(i) >= list.count) {
            // No SDL call has failed here, so the error is set by hand for the shared message
            // below.
            SDL_SetError("built-in image \"%s\" has no frame %d", imageName.c_str(), frame);
        } else {
            SDL_IOStream* io = SDL_IOFromConstMem(list.items[i].data, list.items[i].size);
            if (!io) {
                report(format("could not open io for pet: %s\n", SDL_GetError()), stateName, frame);
            }
            // The `true` makes IMG_Load_IO close the stream, so `io` needs no owner.
            surface.reset(IMG_Load_IO(io, true));
        }
    } else if (!isSafeSkinName(skinName) || !isSafeSkinPart(imageName)) {
        report(format("refused frame of image \"%s\" in skin \"%s\": not a plain path inside the skin folder",
                      imageName.c_str(), skinName.c_str()),
               stateName, frame);
        return nullptr;
    } else {
        path = skinFramePath(skinName, imageName, i, folder);
        // Tells a refusal that already wrote its own message from a plain failure. Without it the
        // frame would get a second message, with an SDL error that does not belong to it.
        bool reported = false;
        surface = loadFolderFrame(path, stateName, frame, reported);
        if (reported) {
            return nullptr;
        }
    }
    if (!surface) {
        report(format("could not create pet surface: %s\n", SDL_GetError()), stateName, frame);
        return nullptr;
    }
    // A side of 4096 passes, 4097 does not. Built-in pictures meet this limit only here, after
    // decoding; folder frames were already held to it by their header.
    if (surface->w <= 0 || surface->h <= 0 || surface->w > MAX_FRAME_SIDE || surface->h > MAX_FRAME_SIDE) {
        report(format("frame %s is %dx%d pixels; treating it as missing", path.c_str(), surface->w, surface->h),
               stateName, frame);
        return nullptr;
    }

    // Every indexed depth (1, 2, 4 and 8 bits) becomes 32-bit RGBA, so the
    // palette's transparent entry turns into alpha 0.
    if (surface->format == SDL_PIXELFORMAT_UNKNOWN || SDL_ISPIXELFORMAT_INDEXED(surface->format)) {
        // Red is the lowest byte and alpha the highest. The conversion makes a new surface, and
        // reset frees the indexed one only after it has been read.
        const SDL_PixelFormat rgba = SDL_GetPixelFormatForMasks(32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000);
        surface.reset(SDL_ConvertSurface(surface.get(), rgba));
        if (!surface) {
            return nullptr;
        }
    }

    // Without alpha, the top-left pixel's colour is the transparent one.
    if (!SDL_ISPIXELFORMAT_ALPHA(surface->format)) {
        // Pictures converted above have alpha and skip this. Empty pictures were refused earlier,
        // so pixel (0, 0) exists. Every other pixel of that colour becomes transparent too.
        Uint8 r = 0, g = 0, b = 0, a = 0;
        SDL_ReadSurfacePixel(surface.get(), 0, 0, &r, &g, &b, &a);
        SDL_SetSurfaceColorKey(surface.get(), true, SDL_MapSurfaceRGBA(surface.get(), r, g, b, a));
    }
    // Counts the memory of the final format, row padding included: a pitch of 400 bytes and 50
    // rows add 20000. The casts make the product 64 bits wide.
    pixelBytes += static_cast<uint64_t>(surface->pitch) * static_cast<uint64_t>(surface->h);
    return surface;
}

// A folder frame's header is read before anything is decoded: only the
// formats of FramePicture reach a decoder, and a header that claims a huge
// picture is refused before the decoder allocates and clears it.
SdlSurfacePtr SkinLoader::loadFolderFrame(const std::string& path, const std::string& stateName, int32_t frame,
                                          bool& reported)
{
    // This failure and that of the header leave `reported` false, so loadFrame writes the message
    // from SDL's error.
    SdlIOStreamPtr io = openRegularFile(path);
    if (!io) {
        return nullptr;
    }
    FrameHeader header;
    if (!readFrameHeader(io.get(), path.c_str(), header)) {
        return nullptr;
    }
    if (header.width > MAX_FRAME_SIDE || header.height > MAX_FRAME_SIDE) {
        report(format("frame %s is %ux%u pixels; treating it as missing", path.c_str(),
                      static_cast<unsigned>(header.width), static_cast<unsigned>(header.height)),
               stateName, frame);
        reported = true;
        return nullptr;
    }
    // Header and pixels come from one open stream, so the size that was checked belongs to the
    // file being decoded.
    return SdlSurfacePtr(decodeFramePicture(io.get(), header.format));
}

void SkinLoader::loadSound(State& state)
{
    SoundClip& clip = state.clip;
    // Cleared before anything can fail, so every early return leaves a silent clip.
    clip.buffer.reset();
    clip.length = 0;
    if (state.sound.empty()) {
        return;
    }

    Uint8* samples = nullptr;
    // A built-in clip is found by `img_name`; `sound` only has to be non-empty. A built-in skin
    // with no such clip goes on to look for a file under `folder`.
    const AssetBlob* blob = builtin ? findBuiltinClip(*builtin, state.img_name) : nullptr;
    if (blob) {
        SDL_IOStream* io = SDL_IOFromConstMem(blob->data, blob->size);
        if (!io) {
            report(format("could not open io for sound: %s\n", SDL_GetError()), state.name, 0, true);
        }
        // SDL allocates the samples and the clip takes them over. On failure the length goes back
        // to 0, to agree with the empty buffer.
        if (SDL_LoadWAV_IO(io, true, &clip.spec, &samples, &clip.length)) {
            clip.buffer.reset(samples);
        } else {
            report(format("failed to load audio: %s", SDL_GetError()), state.name, 0, true);
            clip.length = 0;
        }
        return;
    }

    // The skin name is checked only for a folder skin, but image and sound names for both kinds,
    // because loadDefinition can give a built-in skin any text.
    if ((!builtin && !isSafeSkinName(skinName)) || !isSafeSkinPart(state.img_name) || !isSafeSkinPart(state.sound)) {
        report(format("refused sound \"%s\" of State \"%s\": not a plain path inside the skin folder",
                      state.sound.c_str(), state.name.c_str()),
               state.name, 0, true);
        return;
    }
    const std::string path = skinSoundPath(skinName, state.img_name, state.sound, folder);
    SdlIOStreamPtr io = openRegularFile(path);
    // release() gives up the stream because SDL_LoadWAV_IO closes it; keeping it would close it
    // twice. With no stream the call is skipped, and the message shows why opening failed.
    if (io && SDL_LoadWAV_IO(io.release(), true, &clip.spec, &samples, &clip.length)) {
        clip.buffer.reset(samples);
    } else {
        report(format("failed to load audio %s: %s", path.c_str(), SDL_GetError()), state.name, 0, true);
        clip.length = 0;
    }
}
