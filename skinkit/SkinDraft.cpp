/*
 * Turns another pet's pictures and pose lists into a folder skin on disk. The caller fills
 * `pictures`, appends States with `add` and `addMirror`, then runs `fit` and after it `write`.
 * `fit` replaces the pictures in place with cropped and scaled ones, and `write` saves them as
 * they then stand, so the order matters. States refer to pictures by index, so `pictures` must not
 * be reordered once frames point into it. Steps that fail leave their reason in `problem`.
 */
#include "SkinDraft.h"

#include "skin/FramePicture.h"

#include <SDL3_image/SDL_image.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <map>
#include <numeric>
#include <system_error>
#include <utility>

namespace fs = std::filesystem;

namespace {

// Frames a State may get from one pose list; a pose list this long is a
// mistake of the source, not an animation.
constexpr size_t MAX_STATE_FRAMES = 2000;
// The shortest interval an import writes: below it the frames race.
constexpr int MIN_INTERVAL = 20;

struct Box {
    int left = 0;
    int top = 0;
    int right = 0; // one past
    int bottom = 0;
    bool empty() const { return right <= left || bottom <= top; }
};

// The smallest box around the pixels that are not fully transparent.
Box visibleBox(SDL_Surface* rgba)
{
    // Starts inside out, so that the first visible pixel sets all four sides and a picture without
    // one stays empty(). A single visible pixel at (3, 5) gives left 3, top 5, right 4, bottom 6.
    Box box{rgba->w, rgba->h, 0, 0};
    for (int y = 0; y < rgba->h; ++y) {
        // Rows are stepped by pitch, since SDL may pad them beyond width * 4 bytes.
        const Uint8* row = static_cast<const Uint8*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) {
            // In RGBA32 the fourth byte is alpha on either byte order; any other pixel format
            // would be misread here.
            if (row[x * 4 + 3] != 0) {
                box.left = std::min(box.left, x);
                box.right = std::max(box.right, x + 1);
                box.top = std::min(box.top, y);
                box.bottom = std::max(box.bottom, y + 1);
            }
        }
    }
    return box;
}

SdlSurfacePtr scaled(SDL_Surface* from, int width, int height)
{
    // An equal width comes here too and is simply copied.
    if (width >= from->w) {
        // Up by a whole factor: hard pixel edges stay hard.
        return SdlSurfacePtr(SDL_ScaleSurface(from, width, height, SDL_SCALEMODE_NEAREST));
    }
    // Down smoothly, halving first so that no source pixel is skipped.
    SdlSurfacePtr current(SDL_DuplicateSurface(from));
    // Halves while neither side would fall below its target: from 1000 to 150 wide it goes to 500
    // and 250, stops because 125 is too small, and the last step below scales 250 to 150.
    while (current && current->w / 2 >= width && current->h / 2 >= height) {
        current.reset(SDL_ScaleSurface(current.get(), current->w / 2, current->h / 2, SDL_SCALEMODE_LINEAR));
    }
    // A failed copy or halving also leaves here, as null, for the caller to report.
    if (!current || (current->w == width && current->h == height)) {
        return current;
    }
    return SdlSurfacePtr(SDL_ScaleSurface(current.get(), width, height, SDL_SCALEMODE_LINEAR));
}

void writeRecord(std::string& text, const SkinDraft::DraftState& state)
{
    if (!text.empty()) {
        text += "\n";
    }
    text += "name=" + state.name + "\nimg_name=" + state.image + "\ncount=" + std::to_string(state.frames.size()) +
            "\ninterval=" + std::to_string(state.interval) + "\nx=" + std::to_string(state.x) +
            "\ny=" + std::to_string(state.y) + "\n";
    // The sound is named after the State, not its picture folder, because States that share a
    // folder may have different sounds. `write` saves it under the same name.
    if (!state.sound.empty()) {
        text += "sound=" + state.name + ".wav\nloop=" + std::string(state.loop ? "1" : "0") + "\n";
    }
}

bool writeBytes(const fs::path& path, const void* data, size_t size, std::string& problem)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
    // Closing flushes the buffer before the stream is tested, so a disk that fills up only then is
    // still noticed.
    out.close();
    if (!out) {
        problem = "cannot write " + path.u8string();
        return false;
    }
    return true;
}

} // namespace

SkinDraft::DraftState& SkinDraft::add(const std::string& stateName, const std::vector<Pose>& poses, int32_t x,
                                      int32_t y, int holdPicture)
{
    DraftState state;
    state.name = stateName;
    state.x = x;
    state.y = y;
    // One interval for all: the largest that divides every pose's length.
    int interval = 0;
    // gcd(0, n) is n, so the first pose sets the start. Poses of 120 and 200 ms give 40 ms, hence
    // 3 and 5 frames. A length of 0 or less counts as 1 ms.
    for (const Pose& pose : poses) {
        interval = std::gcd(interval, std::max(pose.ms, 1));
    }
    // A raised interval no longer divides the lengths exactly: 30 and 50 ms have the divisor 10,
    // become 20 ms steps, and round to 2 and 3 frames. It also turns the 0 of an empty pose list
    // into a usable interval.
    interval = std::max(interval, MIN_INTERVAL);
    int total = 0;
    for (const Pose& pose : poses) {
        // At least one frame, so that a pose shorter than half an interval is not lost.
        const int repeats = std::max(1, static_cast<int>(std::lround(static_cast<double>(pose.ms) / interval)));
        for (int i = 0; i < repeats && state.frames.size() < MAX_STATE_FRAMES; ++i) {
            state.frames.push_back(pose.picture);
        }
        total += repeats * interval;
    }
    if (holdPicture >= 0) {
        // Adds whole intervals, so the hold may run past HOLD_MS by less than one; poses that
        // already last that long get no extra frame.
        for (; total < HOLD_MS && state.frames.size() < MAX_STATE_FRAMES; total += interval) {
            state.frames.push_back(holdPicture);
        }
    }
    state.interval = interval;
    states.push_back(std::move(state));
    // Points into `states`: the next State added may move the storage, so the caller must be done
    // with the reference by then.
    return states.back();
}

SkinDraft::DraftState& SkinDraft::addMirror(const DraftState& of, const std::string& mirrorName)
{
    // Copied before the push, so `of` may itself be an element of `states`, as the references
    // returned by `add` are.
    DraftState copy = of;
    copy.name = mirrorName;
    // Toggled, not set, so the mirror of a mirrored State shows the pictures unflipped again.
    copy.mirrored = !of.mirrored;
    copy.x = -of.x;
    states.push_back(std::move(copy));
    return states.back();
}

bool SkinDraft::hasState(const std::string& stateName) const
{
    return std::any_of(states.begin(), states.end(), [&](const DraftState& s) { return s.name == stateName; });
}

SdlSurfacePtr SkinDraft::readPicture(SDL_IOStream* io, int maxSide, std::string& problem)
{
    FrameHeader header;
    if (!io || !readFrameHeader(io, "", header)) {
        problem = std::string("is no picture Nalvu reads (PNG, BMP, JPEG or WebP): ") + SDL_GetError();
        return nullptr;
    }
    // Judged by the header alone, so that an oversized picture never costs the memory of its
    // pixels.
    if (header.width > static_cast<uint32_t>(maxSide) || header.height > static_cast<uint32_t>(maxSide)) {
        problem = "is " + std::to_string(header.width) + "x" + std::to_string(header.height) +
                  " pixels, more than the " + std::to_string(maxSide) + " a side it may have";
        return nullptr;
    }
    // Either step may fail; both end in the one message below. The RGBA32 result is the layout
    // that visibleBox reads.
    SdlSurfacePtr raw(decodeFramePicture(io, header.format));
    SdlSurfacePtr rgba(raw ? SDL_ConvertSurface(raw.get(), SDL_PIXELFORMAT_RGBA32) : nullptr);
    if (!rgba) {
        problem = std::string("cannot be read as a picture: ") + SDL_GetError();
    }
    return rgba;
}

double SkinDraft::autoScale(int height)
{
    if (height > MAX_FRAME_HEIGHT) {
        return static_cast<double>(MAX_FRAME_HEIGHT) / height;
    }
    // Integer division keeps the factor whole: were the maximum 100, a height of 30 would give 3,
    // and 60 would give 1. A height of 0 counts as 1.
    return std::max(1, MAX_FRAME_HEIGHT / std::max(height, 1));
}

bool SkinDraft::fit(double forcedScale, std::string& problem)
{
    // Pictures that no State shows must not widen the common box; they are neither measured nor
    // scaled.
    std::vector<bool> used(pictures.size(), false);
    for (const DraftState& state : states) {
        for (int picture : state.frames) {
            used[static_cast<size_t>(picture)] = true;
        }
    }
    // Inside out like visibleBox's start, so it stays empty when no picture is used or none shows
    // anything.
    Box all{INT32_MAX, INT32_MAX, 0, 0};
    int width = 0;
    int height = 0;
    for (size_t i = 0; i < pictures.size(); ++i) {
        if (!used[i]) {
            continue;
        }
        width = std::max(width, pictures[i]->w);
        height = std::max(height, pictures[i]->h);
        const Box box = visibleBox(pictures[i].get());
        if (!box.empty()) {
            all = Box{std::min(all.left, box.left), std::min(all.top, box.top), std::max(all.right, box.right),
                      std::max(all.bottom, box.bottom)};
        }
    }
    pictureWidth = width;
    pictureHeight = height;
    if (all.empty()) {
        problem = "every picture it uses is fully transparent: there is no pet to show";
        return false;
    }
    // The same margin on both sides keeps the middle, which the pet is
    // drawn around and mirrored about.
    const int side = std::min(all.left, width - all.right);
    // In pictures 100 wide with visible pixels from 20 up to 70, the margins are 20 and 30, so 20
    // is cut from each side: the crop runs from 20 to 80 and its middle stays at 50.
    const SDL_Rect crop{side, all.top, width - 2 * side, all.bottom - all.top};
    scale = forcedScale > 0 ? forcedScale : autoScale(crop.h);
    frameWidth = std::max(1, static_cast<int>(std::lround(crop.w * scale)));
    frameHeight = std::max(1, static_cast<int>(std::lround(crop.h * scale)));
    for (size_t i = 0; i < pictures.size(); ++i) {
        if (!used[i]) {
            continue;
        }
        SdlSurfacePtr cut(SDL_CreateSurface(crop.w, crop.h, SDL_PIXELFORMAT_RGBA32));
        if (cut) {
            // Copies alpha as it is; blending would mix half transparent pixels with the empty
            // target and darken them.
            SDL_SetSurfaceBlendMode(pictures[i].get(), SDL_BLENDMODE_NONE);
            SDL_Rect from = crop;
            SDL_BlitSurface(pictures[i].get(), &from, cut.get(), nullptr);
        }
        SdlSurfacePtr sized = cut ? scaled(cut.get(), frameWidth, frameHeight) : nullptr;
        if (!sized) {
            problem = std::string("cannot scale a picture: ") + SDL_GetError();
            return false;
        }
        // Replaced one by one, so after a failure some pictures are fitted and others not; such a
        // draft is not fit to write.
        pictures[i] = std::move(sized);
    }
    return true;
}

bool SkinDraft::write(const fs::path& into, std::string& problem)
{
    const fs::path folder = into / fs::u8path(name);
    std::error_code ec;
    // States that show the same frames the same way share one folder.
    std::map<std::pair<std::vector<int>, bool>, std::string> folders;
    // Each picture is encoded once per side; later frames copy that file.
    std::map<std::pair<int, bool>, fs::path> written;
    std::string text;
    for (DraftState& state : states) {
        // Interval, movement and sound are not part of the key, since they live in the record and
        // not in the pictures.
        const auto key = std::make_pair(state.frames, state.mirrored);
        const auto known = folders.find(key);
        if (known != folders.end()) {
            state.image = known->second;
        } else {
            state.image = state.name;
            folders.emplace(key, state.image);
            const fs::path images = folder / fs::u8path(state.image);
            fs::create_directories(images, ec);
            if (ec) {
                problem = "cannot make " + images.u8string() + ": " + ec.message();
                return false;
            }
            for (size_t i = 0; i < state.frames.size(); ++i) {
                const fs::path file = images / (std::to_string(i + 1) + ".png");
                const auto picture = std::make_pair(state.frames[i], state.mirrored);
                // A pose that lasts three intervals is encoded for its first frame and copied for
                // the other two.
                const auto done = written.find(picture);
                if (done != written.end()) {
                    fs::copy_file(done->second, file, ec);
                    if (ec) {
                        problem = "cannot write " + file.u8string() + ": " + ec.message();
                        return false;
                    }
                    continue;
                }
                SDL_Surface* source = pictures[static_cast<size_t>(state.frames[i])].get();
                SdlSurfacePtr flipped;
                if (state.mirrored) {
                    // Flips a duplicate, because an unmirrored State may still need the picture
                    // itself.
                    flipped.reset(SDL_DuplicateSurface(source));
                    if (!flipped || !SDL_FlipSurface(flipped.get(), SDL_FLIP_HORIZONTAL)) {
                        problem = std::string("cannot mirror a picture: ") + SDL_GetError();
                        return false;
                    }
                    source = flipped.get();
                }
                if (!IMG_SavePNG(source, file.u8string().c_str())) {
                    problem = "cannot write " + file.u8string() + ": " + SDL_GetError();
                    return false;
                }
                written.emplace(picture, file);
            }
        }
        if (!state.sound.empty() && !writeBytes(folder / fs::u8path(state.image) / fs::u8path(state.name + ".wav"),
                                                state.sound.data(), state.sound.size(), problem)) {
            return false;
        }
        writeRecord(text, state);
    }
    // The definition comes last, once every picture and sound it names is in place.
    return writeBytes(into / fs::u8path(name + ".nvk"), text.data(), text.size(), problem);
}
