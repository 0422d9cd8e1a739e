// The frames compiled into the program: their PNG layout, and what they
// decode to.
#include "skin/BuiltinSkins.h"
#include "support/Pixels.h"

#include <SDL3/SDL.h>
#include <SDL3_image/SDL_image.h>

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// The size every built-in frame must have, both in its PNG header and once decoded. The pixel
// loops and corner checks below run on these numbers too.
constexpr int FRAME_W = 120;
constexpr int FRAME_H = 112;

// PNG stores its integers with the highest byte first: 0, 0, 0, 120 reads as 120. The casts come
// before the shifts because a byte of 0x80 or more shifted by 24 would not fit in an int. The
// caller must have four bytes at `p`.
uint32_t be32(const unsigned char* p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}

// What the header chunks of one PNG say; `error` names the first thing wrong.
struct PngHeader {
    // The -1 defaults mean "not found", as 0 is a valid colour type, interlace method and
    // transparent alpha.
    uint32_t width = 0, height = 0;
    int depth = 0, colourType = -1, interlace = -1;
    int trnsEntries = -1;
    int trnsFirst = -1;
    std::string error;
};

// Walks the chunks, each made of a 4-byte length, a 4-byte type, the body and a 4-byte checksum,
// which is not verified. The fields count only when `error` is empty, and that takes reaching
// IEND.
PngHeader readHeader(const AssetBlob& blob)
{
    static const unsigned char signature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    PngHeader h;
    // The 8-byte signature and a complete IHDR chunk, 4 + 4 + 13 + 4 = 25 bytes, are the least a
    // PNG can begin with. Testing the size first keeps memcmp within the data.
    if (blob.size < 8 + 25 || std::memcmp(blob.data, signature, 8) != 0) {
        h.error = "no PNG signature";
        return h;
    }
    uint32_t pos = 8;
    bool first = true;
    while (pos + 12 <= blob.size) {
        uint32_t len = be32(blob.data + pos);
        const unsigned char* type = blob.data + pos + 4;
        const unsigned char* body = blob.data + pos + 8;
        // The loop condition guarantees that the subtraction cannot go below zero, whereas pos +
        // 12 + len could wrap in 32 bits. With 100 bytes and pos at 33, a length over 55 is
        // refused.
        if (len > blob.size - pos - 12) {
            h.error = "chunk runs past the end";
            return h;
        }
        if (first && std::memcmp(type, "IHDR", 4) != 0) {
            h.error = "IHDR is not the first chunk";
            return h;
        }
        // An IHDR of another length is not read, so width and height stay 0 and the size checks
        // fail.
        if (std::memcmp(type, "IHDR", 4) == 0 && len == 13) {
            h.width = be32(body);
            h.height = be32(body + 4);
            h.depth = body[8];
            h.colourType = body[9];
            h.interlace = body[12];
        } else if (std::memcmp(type, "tRNS", 4) == 0) {
            // In a palette image this chunk holds one alpha byte per palette entry, counted from
            // entry 0, and entries beyond it are opaque. One entry of value 0 therefore makes
            // palette colour 0 fully transparent and leaves the rest solid.
            h.trnsEntries = int(len);
            h.trnsFirst = len > 0 ? body[0] : -1;
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            return h;
        }
        first = false;
        pos += 12 + len;
    }
    h.error = "no IEND";
    return h;
}

// Returns a surface the caller must destroy, or null when opening, decoding or converting fails.
SDL_Surface* decodeRgba(const AssetBlob& blob)
{
    SDL_IOStream* io = SDL_IOFromConstMem(blob.data, blob.size);
    if (!io) {
        return nullptr;
    }
    // Passing true hands the stream over to be closed, also when decoding fails, so no path here
    // closes it.
    SDL_Surface* decoded = IMG_Load_IO(io, true);
    if (!decoded) {
        return nullptr;
    }
    SDL_Surface* rgba = SDL_ConvertSurface(decoded, SDL_PIXELFORMAT_RGBA32);
    SDL_DestroySurface(decoded);
    return rgba;
}

struct FrameCase {
    const char* skin;
    bool fourBitOnly;
};

class BuiltinFrames : public ::testing::TestWithParam<FrameCase> {
protected:
    const BuiltinSkin& skin() const
    {
        // EXPECT_NE records the failure but lets the function go on, so an unknown name falls back
        // to the first skin to give the reference something valid to refer to.
        const BuiltinSkin* s = findBuiltinSkin(GetParam().skin);
        EXPECT_NE(s, nullptr);
        return s ? *s : builtinSkins[0];
    }
};

TEST_P(BuiltinFrames, EveryFrameIsAPaletteImageWithOneTransparentEntry)
{
    const BuiltinSkin& s = skin();
    int frames = 0;
    // The map gives each image name its position in the skin's frameLists.
    for (const auto& [image, index] : imageIndex) {
        const AssetList& list = s.frameLists[index];
        for (uint32_t i = 0; i < list.count; ++i) {
            SCOPED_TRACE(image + "/" + std::to_string(i + 1) + ".png");
            ++frames;
            PngHeader h = readHeader(list.items[i]);
            // Stops here on a broken header, since the fields compared below would be only
            // defaults or half read.
            ASSERT_EQ(h.error, "");
            EXPECT_EQ(h.width, uint32_t(FRAME_W));
            EXPECT_EQ(h.height, uint32_t(FRAME_H));
            EXPECT_EQ(h.colourType, 3);
            EXPECT_EQ(h.interlace, 0);
            if (GetParam().fourBitOnly) {
                EXPECT_EQ(h.depth, 4);
            } else {
                EXPECT_TRUE(h.depth == 2 || h.depth == 4 || h.depth == 8) << h.depth;
            }
            EXPECT_EQ(h.trnsEntries, 1);
            EXPECT_EQ(h.trnsFirst, 0);
        }
    }
    // An empty frame list would run no checks at all; the total makes missing frames show up.
    EXPECT_EQ(frames, 64);
}

TEST_P(BuiltinFrames, EveryFrameDecodesToADogOnATransparentGround)
{
    ASSERT_TRUE(SDL_Init(0)) << SDL_GetError();
    const BuiltinSkin& s = skin();
    for (const auto& [image, index] : imageIndex) {
        const AssetList& list = s.frameLists[index];
        for (uint32_t i = 0; i < list.count; ++i) {
            SCOPED_TRACE(image + "/" + std::to_string(i + 1) + ".png");
            SDL_Surface* rgba = decodeRgba(list.items[i]);
            ASSERT_NE(rgba, nullptr) << SDL_GetError();
            EXPECT_EQ(rgba->w, FRAME_W);
            EXPECT_EQ(rgba->h, FRAME_H);
            // The window's shape comes from this alpha: the corners must be see-through
            // and the dog itself solid.
            EXPECT_EQ(pixelAt(rgba, 0, 0).a, 0);
            EXPECT_EQ(pixelAt(rgba, FRAME_W - 1, 0).a, 0);
            EXPECT_EQ(pixelAt(rgba, 0, FRAME_H - 1).a, 0);
            EXPECT_EQ(pixelAt(rgba, FRAME_W - 1, FRAME_H - 1).a, 0);
            // Rows are visited from top to bottom, so `lowest` ends as the last row with a visible
            // pixel, or -1 if there is none.
            int opaque = 0, partial = 0, lowest = -1;
            for (int y = 0; y < FRAME_H; ++y) {
                for (int x = 0; x < FRAME_W; ++x) {
                    const int a = pixelAt(rgba, x, y).a;
                    opaque += a == 255;
                    partial += a != 0 && a != 255;
                    if (a) {
                        lowest = y;
                    }
                }
            }
            EXPECT_GT(opaque, 400);
            // Each pixel must be fully solid or fully clear, as the single transparent palette
            // entry implies.
            EXPECT_EQ(partial, 0);
            if (image == "paikka") {
                // Standing: the feet reach the bottom rows, where the ground line is.
                EXPECT_GE(lowest, FRAME_H - 3);
                // Counts visible pixels in the bottom 14 rows, 98 to 111, so that a stray pixel or
                // two near the ground cannot pass for feet.
                int inBand = 0;
                for (int y = FRAME_H - 14; y < FRAME_H; ++y) {
                    for (int x = 0; x < FRAME_W; ++x) {
                        inBand += pixelAt(rgba, x, y).a != 0;
                    }
                }
                EXPECT_GT(inBand, 40);
            }
            SDL_DestroySurface(rgba);
        }
    }
    SDL_Quit();
}

// The compiled-in catalogue and the name table it was made from agree: every
// built-in skin in the table's order, every image at its place with its
// number of frames, and no name of the catalogue outside the table.
TEST(BuiltinCatalogue, FollowsTheNameTable)
{
    for (int s = 0; s < BUILTIN_SKIN_COUNT; ++s) {
        SCOPED_TRACE(BUILTIN_SKIN_NAMES[s]);
        EXPECT_STREQ(builtinSkins[s].name, BUILTIN_SKIN_NAMES[s]);
        EXPECT_EQ(findBuiltinSkin(BUILTIN_SKIN_NAMES[s]), &builtinSkins[s]);
        for (int i = 0; i < BUILTIN_IMAGE_COUNT; ++i) {
            SCOPED_TRACE(BUILTIN_IMAGES[i].name);
            EXPECT_EQ(lookupImageIndex(BUILTIN_IMAGES[i].name), i);
            EXPECT_EQ(builtinSkins[s].frameLists[i].count, uint32_t(BUILTIN_IMAGES[i].frameCount));
        }
    }
    // Each table name was found at its own index above, so equal sizes leave no room for an extra
    // name in the map.
    EXPECT_EQ(imageIndex.size(), size_t(BUILTIN_IMAGE_COUNT));
}

// The skin's name becomes the test's suffix, which GoogleTest requires to be unique and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Skins, BuiltinFrames,
                         ::testing::Values(FrameCase{"Tavallinen", true}, FrameCase{"Alppisusi", false},
                                           FrameCase{"Chibi", true}),
                         [](const ::testing::TestParamInfo<FrameCase>& info) { return std::string(info.param.skin); });

} // namespace
