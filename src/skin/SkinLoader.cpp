// Pet::loadSkin and its helpers: States from a definition text, frames and
// sounds from the built-in catalogue or the skin folder.
#include "pet/Pet.h"
#include "skin/BuiltinSkins.h"
#include "skin/SkinParser.h"
#include "skin/SkinPath.h"

#include <SDL3/SDL_iostream.h>
#include <SDL3/SDL_log.h>
#include <SDL3_image/SDL_image.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// A definition may ask for any number of frames; more than this is a
// broken skin, not an animation.
constexpr int32_t MAX_FRAMES = 1000;
// Larger frames would make a window bigger than any screen.
constexpr int MAX_FRAME_SIDE = 4096;
// A whole skin gets at most this many frame entries and this many bytes of
// decoded pixels (a built-in skin has 76 frames in about 4 MB); a definition
// of many thousands of records would otherwise take minutes and gigabytes.
constexpr uint64_t MAX_SKIN_FRAMES = 20000;
constexpr uint64_t MAX_SKIN_PIXEL_BYTES = 256ull << 20;

struct RoleRow {
    const char* name;
    int32_t role;
    bool interruptible;
    bool random;
};

const RoleRow roleRows[] = {
    {"stay", ROLE_STAY, true, true},
    {"drop", ROLE_DROP, false, false},
    {"jump", ROLE_JUMP, false, true},
    {"jump_end", ROLE_JUMP_END, false, false},
    {"flop", ROLE_FLOP, true, false},
    {"hang", ROLE_HANG, false, false},
    {"fast_right", ROLE_FAST_RIGHT, true, true},
    {"fast_left", ROLE_FAST_LEFT, true, true},
};

void feedFile(const std::string& path, SkinParser& parser)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        std::fputs(("Skin file fail: " + path + "\n").c_str(), stdout);
        std::fflush(stdout);
        return;
    }
    int c;
    while ((c = std::fgetc(file)) != EOF) {
        parser.feed(static_cast<char>(c));
    }
    std::fclose(file);
}

SDL_Surface* decodeBuiltinFrame(const BuiltinSkin& skin, const std::string& imageName, int32_t i)
{
    const AssetList& list = skin.frameLists[lookupImageIndex(imageName)];
    if (i < 0 || static_cast<uint32_t>(i) >= list.count) {
        SDL_SetError("built-in image \"%s\" has no frame %d", imageName.c_str(), i + 1);
        return nullptr;
    }
    const AssetBlob& blob = list.items[i];
    SDL_IOStream* io = SDL_IOFromConstMem(blob.data, blob.size);
    if (!io) {
        SDL_Log("could not open io for pet: %s\n", SDL_GetError());
    }
    return IMG_Load_IO(io, true);
}

// Folder frames are PNG files, and their header is read before anything is
// decoded: other formats never reach SDL_image's other decoders (its GIF
// reader crashes on some broken files), and a header that claims a huge
// picture is refused before the decoder allocates and clears it. Returns
// the stream, rewound, with the declared size; null with the error set.
SDL_IOStream* openPngFrame(const std::string& path, uint32_t& width, uint32_t& height)
{
    SDL_IOStream* io = SDL_IOFromFile(path.c_str(), "rb");
    if (!io) {
        return nullptr;
    }
    static const Uint8 signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    Uint8 head[24];
    if (SDL_ReadIO(io, head, sizeof head) != sizeof head || std::memcmp(head, signature, 8) != 0 ||
        std::memcmp(head + 12, "IHDR", 4) != 0) {
        SDL_CloseIO(io);
        SDL_SetError("%s is not a PNG file", path.c_str());
        return nullptr;
    }
    const auto bigEndian = [](const Uint8* b) {
        return uint32_t(b[0]) << 24 | uint32_t(b[1]) << 16 | uint32_t(b[2]) << 8 | uint32_t(b[3]);
    };
    width = bigEndian(head + 16);
    height = bigEndian(head + 20);
    if (SDL_SeekIO(io, 0, SDL_IO_SEEK_SET) != 0) {
        SDL_CloseIO(io);
        return nullptr;
    }
    return io;
}

} // namespace

void Pet::loadSkin(const std::string& skinName)
{
    releaseStates();
    roleSlots.assign(ROLE_COUNT, nullptr);
    // Nothing may point into the old skin any more. `changed` is raised so
    // that whoever plays the current sound lets go of the released clip.
    current = nullptr;
    frameIndex = 0;
    changed = true;
    missingRolesLogged = 0;
    unplaceableLogged = false;
    skinFrameEntries = 0;
    skinPixelBytes = 0;
    skinFrameLimitLogged = false;
    skinPixelLimitLogged = false;

    SkinParser parser(skinName, this);
    if (const BuiltinSkin* builtin = findBuiltinSkin(skinName)) {
        const unsigned char* text = builtin->definition.data;
        for (uint32_t i = 0; text && i < builtin->definition.size; ++i) {
            parser.feed(static_cast<char>(text[i]));
        }
    } else if (!isSafeSkinName(skinName)) {
        SDL_Log("refused skin name \"%s\": not a plain folder name", skinName.c_str());
        std::fputs(("Skin file fail: " + skinDefinitionPath(skinName) + "\n").c_str(), stdout);
        std::fflush(stdout);
    } else {
        feedFile(skinDefinitionPath(skinName), parser);
    }
    parser.finish();
}

void Pet::buildState(const std::string& skinName, const State& record)
{
    State* state = new State(record);
    state->frames.clear();
    state->clip.played = false;
    state->clip.buffer = nullptr;
    state->clip.length = 0;
    states.push_back(state);
    current = state;

    // `frames` always holds exactly `count` entries.
    if (state->count < 0) {
        state->count = 0;
    } else if (state->count > MAX_FRAMES) {
        SDL_Log("State \"%s\" asks for %d frames; loading the first %d", state->name.c_str(), state->count, MAX_FRAMES);
        state->count = MAX_FRAMES;
    }
    const uint64_t framesLeft = MAX_SKIN_FRAMES - std::min(skinFrameEntries, MAX_SKIN_FRAMES);
    if (static_cast<uint64_t>(state->count) > framesLeft) {
        if (!skinFrameLimitLogged) {
            skinFrameLimitLogged = true;
            SDL_Log("skin \"%s\" has more than %llu frames; State \"%s\" and later ones get only what is left",
                    skinName.c_str(), static_cast<unsigned long long>(MAX_SKIN_FRAMES), state->name.c_str());
        }
        state->count = static_cast<int32_t>(framesLeft);
    }
    skinFrameEntries += static_cast<uint64_t>(state->count);
    const bool builtin = findBuiltinSkin(skinName) != nullptr;
    if (!builtin && state->count > 0 && !isSafeSkinPart(state->img_name)) {
        SDL_Log("refused image name \"%s\" of State \"%s\": not a plain path inside the skin folder",
                state->img_name.c_str(), state->name.c_str());
        state->frames.assign(state->count, nullptr);
    } else {
        state->frames.reserve(state->count);
        for (int32_t i = 0; i < state->count; ++i) {
            state->frames.push_back(loadFrame(skinName, state->img_name, i));
        }
    }

    loadSound(skinName, *state);

    state->role = ROLE_NONE;
    state->interruptible = true;
    bool random = true;
    for (const RoleRow& row : roleRows) {
        if (state->name == row.name) {
            state->role = row.role;
            state->interruptible = row.interruptible;
            random = row.random;
            break;
        }
    }
    if (random) {
        randomPool.push_back(state);
    }
    if (state->role != ROLE_NONE) {
        roleSlots[state->role] = state;
    }
}

SDL_Surface* Pet::loadFrame(const std::string& skinName, const std::string& imageName, int32_t i)
{
    if (skinPixelBytes >= MAX_SKIN_PIXEL_BYTES) {
        if (!skinPixelLimitLogged) {
            skinPixelLimitLogged = true;
            SDL_Log("skin \"%s\" has more than %llu MB of frames; image \"%s\" frame %d and later ones are not loaded",
                    skinName.c_str(), static_cast<unsigned long long>(MAX_SKIN_PIXEL_BYTES >> 20), imageName.c_str(),
                    i + 1);
        }
        return nullptr;
    }
    SDL_Surface* surface = nullptr;
    std::string path;
    if (const BuiltinSkin* builtin = findBuiltinSkin(skinName)) {
        path = imageName;
        surface = decodeBuiltinFrame(*builtin, imageName, i);
    } else if (!isSafeSkinName(skinName) || !isSafeSkinPart(imageName)) {
        SDL_Log("refused frame of image \"%s\" in skin \"%s\": not a plain path inside the skin folder",
                imageName.c_str(), skinName.c_str());
        return nullptr;
    } else {
        path = skinFramePath(skinName, imageName, i);
        uint32_t width = 0, height = 0;
        SDL_IOStream* io = openPngFrame(path, width, height);
        if (io && (width > MAX_FRAME_SIDE || height > MAX_FRAME_SIDE)) {
            SDL_Log("frame %s is %ux%u pixels; treating it as missing", path.c_str(), static_cast<unsigned>(width),
                    static_cast<unsigned>(height));
            SDL_CloseIO(io);
            return nullptr;
        }
        if (io) {
            surface = IMG_LoadPNG_IO(io);
            SDL_CloseIO(io);
        }
    }
    if (!surface) {
        SDL_Log("could not create pet surface: %s\n", SDL_GetError());
        return nullptr;
    }
    if (surface->w <= 0 || surface->h <= 0 || surface->w > MAX_FRAME_SIDE || surface->h > MAX_FRAME_SIDE) {
        SDL_Log("frame %s is %dx%d pixels; treating it as missing", path.c_str(), surface->w, surface->h);
        SDL_DestroySurface(surface);
        return nullptr;
    }

    // Every indexed depth (1, 2, 4 and 8 bits) becomes 32-bit RGBA, so the
    // palette's transparent entry turns into alpha 0.
    if (surface->format == SDL_PIXELFORMAT_UNKNOWN || SDL_ISPIXELFORMAT_INDEXED(surface->format)) {
        const SDL_PixelFormat rgba = SDL_GetPixelFormatForMasks(32, 0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000);
        SDL_Surface* converted = SDL_ConvertSurface(surface, rgba);
        SDL_DestroySurface(surface);
        if (!converted) {
            return nullptr;
        }
        surface = converted;
    }

    // Without alpha, the top-left pixel's colour is the transparent one.
    if (!SDL_ISPIXELFORMAT_ALPHA(surface->format)) {
        Uint8 r = 0, g = 0, b = 0, a = 0;
        SDL_ReadSurfacePixel(surface, 0, 0, &r, &g, &b, &a);
        SDL_SetSurfaceColorKey(surface, true, SDL_MapSurfaceRGBA(surface, r, g, b, a));
    }
    skinPixelBytes += static_cast<uint64_t>(surface->pitch) * static_cast<uint64_t>(surface->h);
    return surface;
}

void Pet::loadSound(const std::string& skinName, State& state)
{
    SoundClip& clip = state.clip;
    clip.buffer = nullptr;
    clip.length = 0;
    if (state.sound.empty()) {
        return;
    }

    const BuiltinSkin* builtin = findBuiltinSkin(skinName);
    if (builtin && (state.img_name == "haukahdus" || state.img_name == "platsahtaa")) {
        const AssetBlob& blob = state.img_name == "haukahdus" ? builtin->barkClip : builtin->flopClip;
        SDL_IOStream* io = SDL_IOFromConstMem(blob.data, blob.size);
        if (!io) {
            SDL_Log("could not open io for sound: %s\n", SDL_GetError());
        }
        if (!SDL_LoadWAV_IO(io, true, &clip.spec, &clip.buffer, &clip.length)) {
            SDL_Log("failed to load audio: %s", SDL_GetError());
            clip.buffer = nullptr;
            clip.length = 0;
        }
        return;
    }

    if ((!builtin && !isSafeSkinName(skinName)) || !isSafeSkinPart(state.img_name) || !isSafeSkinPart(state.sound)) {
        SDL_Log("refused sound \"%s\" of State \"%s\": not a plain path inside the skin folder", state.sound.c_str(),
                state.name.c_str());
        return;
    }
    const std::string path = skinSoundPath(skinName, state.img_name, state.sound);
    if (!SDL_LoadWAV(path.c_str(), &clip.spec, &clip.buffer, &clip.length)) {
        SDL_Log("failed to load audio %s: %s", path.c_str(), SDL_GetError());
        clip.buffer = nullptr;
        clip.length = 0;
    }
}
