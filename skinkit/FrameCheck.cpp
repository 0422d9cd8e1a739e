/*
 * Inspects the loaded frames of each State and reports what will look wrong on the desktop. Each
 * State is checked alone first, for missing pictures, transparency, colour keys and file format;
 * the sizes are compared afterwards across the whole skin, because the usual size is known only
 * once all frames are counted. Most findings gather frame numbers in lists, so that one message
 * covers many frames. Numbers shown to the author count from 1, while the frame vectors count from
 * 0.
 */
#include "FrameCheck.h"

#include "ShownText.h"
#include "Spelling.h"
#include "skin/FramePicture.h"
#include "skin/RegularFile.h"
#include "skin/SkinPath.h"

#include <SDL3/SDL.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>

namespace {

using Level = CheckReport::Level;
namespace fs = std::filesystem;

std::string sizeText(int w, int h)
{
    return std::to_string(w) + "x" + std::to_string(h);
}

// "#", six hex digits and the closing null take 8 of the 16 bytes; white gives "#ffffff".
std::string colourText(Uint8 r, Uint8 g, Uint8 b)
{
    char text[16];
    std::snprintf(text, sizeof text, "#%02x%02x%02x", r, g, b);
    return text;
}

// What a frame shows of the desktop: the pixels the window's shape leaves
// out (alpha 0 once colour keys are resolved, as the shape sees them).
struct Coverage {
    uint64_t transparent = 0;
    uint64_t total = 0;
};

Coverage coverage(SDL_Surface* frame)
{
    Coverage result;
    // RGBA32 fixes the byte order in memory as red, green, blue, alpha on any machine, which is
    // why the alpha is read at offset 3 below. The conversion also turns a colour key into alpha
    // 0.
    SDL_Surface* rgba = SDL_ConvertSurface(frame, SDL_PIXELFORMAT_RGBA32);
    if (!rgba) {
        return result;
    }
    result.total = static_cast<uint64_t>(rgba->w) * static_cast<uint64_t>(rgba->h);
    for (int y = 0; y < rgba->h; ++y) {
        // Rows are stepped by pitch, not by width times 4, since a surface may pad its rows.
        const Uint8* row = static_cast<const Uint8*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch;
        for (int x = 0; x < rgba->w; ++x) {
            result.transparent += row[x * 4 + 3] == 0 ? 1 : 0;
        }
    }
    SDL_DestroySurface(rgba);
    return result;
}

} // namespace

FrameCheck::FrameCheck(CheckContext& context) : context(context) { }

void FrameCheck::run()
{
    for (size_t i = 0; i < context.skin.states.size(); ++i) {
        checkState(i);
    }
    checkSizes();
}

void FrameCheck::checkImageFolder(size_t index, int32_t line)
{
    // The loader said which frames are missing; when the whole folder is,
    // the name is the likelier mistake.
    const State& state = *context.skin.states[index];
    const std::string skinFolder = "skin/" + context.source.name;
    std::error_code ec;
    // Goes on only when the name is acceptable, the skin folder exists and the image folder does
    // not. In the other cases there is either nothing to search or nothing missing.
    if (!isSafeSkinPart(state.img_name) || !fs::is_directory(fs::u8path(skinFolder), ec) ||
        fs::is_directory(fs::u8path(skinFolder + "/" + state.img_name), ec)) {
        return;
    }
    std::vector<std::string> folders;
    // Only folders directly inside the skin folder are candidates. A listing that fails ends the
    // loop with the names found so far.
    for (fs::directory_iterator it(fs::u8path(skinFolder), ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_directory(ec)) {
            folders.push_back(it->path().filename().u8string());
        }
    }
    // Without a likely folder, the loader's word on each frame says enough.
    const std::string meant = closestName(state.img_name, folders);
    if (meant.empty()) {
        return;
    }
    context.add(Level::ERROR, line,
                CheckContext::stateText(state) + ": there is no folder " +
                    context.source.showPaths(skinFolder + "/" + state.img_name) + " for its frames; did you mean " +
                    inQuotes(meant) + "?",
                index);
}

void FrameCheck::checkState(size_t index)
{
    const State& state = *context.skin.states[index];
    const int32_t line = context.lineOf(index, RecordKey::IMG_NAME);
    // A State that asks for no frames needs no image folder, and a built-in skin is not looked up
    // on disk.
    if (!context.source.builtin && state.count > 0) {
        checkImageFolder(index, line);
    }
    std::vector<int32_t> opaque, jpeg, webp;
    // Keyed by colour because each colour gets its own message: frames 1 and 2 with a white corner
    // and frame 3 with a black one give two warnings.
    std::map<std::string, std::vector<int32_t>> keyed; // colour -> frames
    for (size_t j = 0; j < state.frames.size(); ++j) {
        const int32_t frame = static_cast<int32_t>(j) + 1;
        SDL_Surface* surface = state.frames[j].get();
        if (!surface) {
            // An empty slot is reported here only when nothing else accounts for it: neither a
            // loader message for this very frame nor the pixel limit.
            if (!context.loaderReported(index, frame) && !context.pixelLimitHit) {
                context.add(Level::ERROR, line,
                            CheckContext::stateText(state) + " frame " + std::to_string(frame) +
                                ": the picture could not be turned into 32-bit colour",
                            index, frame);
            }
            continue;
        }
        const Coverage seen = coverage(surface);
        // A 64x64 frame has 4096 pixels; only when all 4096 have alpha 0 is it an error. A single
        // see-through pixel is enough to keep a frame out of `opaque`.
        if (seen.total > 0 && seen.transparent == seen.total) {
            context.add(Level::ERROR, line,
                        CheckContext::stateText(state) + " frame " + std::to_string(frame) +
                            " is fully transparent: the dog disappears while it shows",
                        index, frame);
        } else if (seen.transparent == 0) {
            opaque.push_back(frame);
        }
        // The surface as loaded still has its key and its original colours; the converted copy
        // with the key resolved existed only inside coverage().
        if (SDL_SurfaceHasColorKey(surface)) {
            Uint8 r = 0, g = 0, b = 0, a = 0;
            SDL_ReadSurfacePixel(surface, 0, 0, &r, &g, &b, &a);
            keyed[colourText(r, g, b)].push_back(frame);
        }
        if (!context.source.builtin) {
            // The surface does not tell which format it was decoded from, so the file's header is
            // read again. The content decides, not the name: a file called 1.png may hold a JPEG.
            // The path function takes the index from 0, unlike `frame`. A file that cannot be
            // opened or recognised is passed over.
            SdlIOStreamPtr io =
                openRegularFile(skinFramePath(context.source.name, state.img_name, static_cast<int>(j)));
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
        context.add(Level::WARNING, line,
                    CheckContext::stateText(state) + ": " + CheckContext::frameRanges(opaque) +
                        (opaque.size() == 1
                             ? " has no transparent pixel: the dog's window is a solid rectangle while it shows"
                             : " have no transparent pixel: the dog's window is a solid rectangle while they "
                               "show"),
                    index);
    }
    // A frame can be listed both here and under its file format; the findings are independent of
    // each other.
    for (const auto& [colour, frames] : keyed) {
        context.add(Level::WARNING, line,
                    CheckContext::stateText(state) + ": " + CheckContext::frameRanges(frames) +
                        (frames.size() == 1 ? " has" : " have") +
                        " no alpha channel, so the colour of the top-left pixel, " + colour +
                        ", becomes transparent wherever it appears in " + (frames.size() == 1 ? "it" : "them"),
                    index);
    }
    if (!jpeg.empty()) {
        context.add(Level::WARNING, line,
                    CheckContext::stateText(state) + ": " + CheckContext::frameRanges(jpeg) +
                        (jpeg.size() == 1 ? " is a JPEG picture" : " are JPEG pictures") +
                        ": JPEG keeps no transparency and blurs colours, so the see-through "
                        "background leaves a ragged fringe; PNG keeps every pixel",
                    index);
    }
    if (!webp.empty()) {
        context.add(Level::WARNING, line,
                    CheckContext::stateText(state) + ": " + CheckContext::frameRanges(webp) +
                        (webp.size() == 1 ? " is a WebP picture" : " are WebP pictures") +
                        ", which Nalvu for Windows cannot read",
                    index);
    }
}

void FrameCheck::checkSizes()
{
    // The window takes each frame's size with its top-left corner in place,
    // so a frame of another size makes the dog jump.
    std::map<std::pair<int, int>, size_t> frequency;
    // Counts frames, not States, so a State with many frames weighs more in deciding the usual
    // size. Empty slots have no size and are left out.
    for (const auto& state : context.skin.states) {
        for (const SdlSurfacePtr& frame : state->frames) {
            if (frame) {
                ++frequency[{frame->w, frame->h}];
            }
        }
    }
    // With one size, or no frame at all, there is nothing to compare. The return also ensures that
    // max_element below has an element to point to.
    if (frequency.size() <= 1) {
        return;
    }
    // On a tie the first entry in map order wins, that is the smaller width, then the smaller
    // height: four frames of 64x64 and four of 128x128 make 64x64 the usual size.
    const auto common = std::max_element(frequency.begin(), frequency.end(), [](const auto& a, const auto& b) {
                            return a.second < b.second;
                        })->first;
    for (size_t i = 0; i < context.skin.states.size(); ++i) {
        const State& state = *context.skin.states[i];
        std::map<std::pair<int, int>, std::vector<int32_t>> sizes;
        for (size_t j = 0; j < state.frames.size(); ++j) {
            if (state.frames[j]) {
                sizes[{state.frames[j]->w, state.frames[j]->h}].push_back(static_cast<int32_t>(j) + 1);
            }
        }
        const int32_t line = context.lineOf(i, RecordKey::IMG_NAME);
        // A State with mixed sizes gets this warning alone and is not also compared with the usual
        // size.
        if (sizes.size() > 1) {
            std::string list;
            for (const auto& [size, frames] : sizes) {
                list += (list.empty() ? "" : ", ") + CheckContext::frameRanges(frames) + " " +
                        sizeText(size.first, size.second);
            }
            context.add(Level::WARNING, line,
                        CheckContext::stateText(state) + ": its frames differ in size (" + list +
                            "): the window keeps its top-left corner, so the dog jumps as they change",
                        i);
        } else if (sizes.size() == 1 && sizes.begin()->first != common) {
            // One size throughout the State, but not the usual one: if 30 frames of the skin are
            // 64x64 and this State's 10 are 128x128, the jump comes on entering it, not between
            // its frames.
            context.add(Level::WARNING, line,
                        CheckContext::stateText(state) + ": its frames are " +
                            sizeText(sizes.begin()->first.first, sizes.begin()->first.second) +
                            ", most of the skin's are " + sizeText(common.first, common.second) +
                            ": the window keeps its top-left corner, so the dog jumps when it enters this State",
                        i);
        }
    }
}
