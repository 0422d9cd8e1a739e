// A built-in skin exported as a folder skin loads back as the same skin.
#include "SkinExport.h"
#include "SkinCheck.h"
#include "skin/SkinLoader.h"
#include "support/LogCapture.h"
#include "support/TempFolder.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Exports built-in skins to a work folder, loads them back through SkinLoader and compares copy
// with original: State fields, pixels, sound bytes, role slots and pool size. The first test takes
// each built-in skin through export, load, comparison and SkinCheck in one folder, so the export
// has to come first. The second covers the exports that must be refused, and shows that these
// leave the disk as it was.
bool samePixels(SDL_Surface* a, SDL_Surface* b)
{
    // A missing surface counts as different, even when both are missing. Equal sizes let the row
    // loop use one height and width for both.
    if (!a || !b || a->w != b->w || a->h != b->h) {
        return false;
    }
    // Both go to RGBA32 first, so a mere difference in stored pixel format does not count.
    const SdlSurfacePtr ra(SDL_ConvertSurface(a, SDL_PIXELFORMAT_RGBA32));
    const SdlSurfacePtr rb(SDL_ConvertSurface(b, SDL_PIXELFORMAT_RGBA32));
    bool same = ra && rb;
    for (int y = 0; same && y < ra->h; ++y) {
        // Compared row by row over w * 4 bytes: the pitch may include padding, whose bytes mean
        // nothing and whose size may differ.
        same = std::memcmp(static_cast<Uint8*>(ra->pixels) + y * ra->pitch,
                           static_cast<Uint8*>(rb->pixels) + y * rb->pitch, static_cast<size_t>(ra->w) * 4) == 0;
    }
    return same;
}

TEST(SkinExport, RoundTripGivesTheSameSkin)
{
    for (const BuiltinSkin& builtin : builtinSkins) {
        SCOPED_TRACE(builtin.name);
        TempWorkDir folder;
        SkinExport writer;
        // The prefix is needed because a built-in skin's own name is refused as a target.
        ASSERT_TRUE(writer.run(builtin, std::string("skin/Oma") + builtin.name)) << writer.problem;
        EXPECT_EQ(writer.filesWritten, 1 + 64 + 2); // definition, frames, two clips

        LogCapture log;
        const LoadedSkin original = SkinLoader(builtin.name).load();
        const LoadedSkin copy = SkinLoader(std::string("Oma") + builtin.name).load();
        EXPECT_TRUE(log.lines().empty()) << log.text();
        // Fatal on a mismatch, since the loop indexes both lists with the same i.
        ASSERT_EQ(copy.states.size(), original.states.size());
        for (size_t i = 0; i < original.states.size(); ++i) {
            const State& a = *original.states[i];
            const State& b = *copy.states[i];
            SCOPED_TRACE(a.name);
            EXPECT_EQ(b.name, a.name);
            EXPECT_EQ(b.img_name, a.img_name);
            EXPECT_EQ(b.count, a.count);
            EXPECT_EQ(b.interval, a.interval);
            EXPECT_EQ(b.x, a.x);
            EXPECT_EQ(b.y, a.y);
            EXPECT_EQ(b.sound, a.sound);
            EXPECT_EQ(b.role, a.role);
            EXPECT_EQ(b.interruptible, a.interruptible);
            ASSERT_EQ(b.frames.size(), a.frames.size());
            for (size_t j = 0; j < a.frames.size(); ++j) {
                EXPECT_TRUE(samePixels(a.frames[j].get(), b.frames[j].get())) << "frame " << j + 1;
            }
            EXPECT_EQ(b.clip.loop, a.clip.loop);
            ASSERT_EQ(b.clip.length, a.clip.length);
            EXPECT_EQ(b.clip.spec.format, a.clip.spec.format);
            EXPECT_EQ(b.clip.spec.channels, a.clip.spec.channels);
            EXPECT_EQ(b.clip.spec.freq, a.clip.spec.freq);
            // A State without sound has length 0, and memcmp must not be given a null buffer even
            // for 0 bytes.
            if (a.clip.length > 0) {
                EXPECT_EQ(std::memcmp(b.clip.buffer.get(), a.clip.buffer.get(), a.clip.length), 0);
            }
        }
        for (int role = ROLE_STAY; role < ROLE_COUNT; ++role) {
            ASSERT_NE(copy.roleSlots[role], nullptr);
            // Compared by name, because each loaded skin points to State objects of its own.
            EXPECT_EQ(copy.roleSlots[role]->name, original.roleSlots[role]->name);
        }
        EXPECT_EQ(copy.randomPool.size(), original.randomPool.size());

        // And the copy is a clean skin for check too.
        CheckReport report;
        EXPECT_EQ(SkinCheck(SkinSource::resolve(std::string("skin/Oma") + builtin.name)).run(report), SkinCheck::CLEAN);
        EXPECT_EQ(report.count(CheckReport::Level::WARNING), 0);
    }
}

TEST(SkinExport, NeverOverwritesOrShadowsABuiltinSkin)
{
    TempWorkDir folder;
    SkinExport first;
    ASSERT_TRUE(first.run(builtinSkins[2], "skin/Nappi/"));
    // The trailing slash is dropped: the definition lands beside the folder, not inside it.
    EXPECT_EQ(readFile("skin/Nappi.nvk").size(), builtinSkins[2].definition.size);

    // A marker in place of an exported frame: if the refused run wrote this file again, the text
    // would be gone.
    writeFile("skin/Nappi/kiali/1.png", "edited by hand");
    SkinExport again;
    EXPECT_FALSE(again.run(builtinSkins[0], "skin/Nappi"));
    EXPECT_EQ(again.problem, "skin/Nappi is there already; nothing was written");
    EXPECT_EQ(readFile("skin/Nappi/kiali/1.png"), "edited by hand");

    SkinExport shadow;
    EXPECT_FALSE(shadow.run(builtinSkins[0], "skin/Chibi"));
    EXPECT_EQ(shadow.problem,
              "\"Chibi\" is the name of a built-in skin, which Nalvu would show instead: choose another");
    // The refusal comes before any folder is created.
    EXPECT_FALSE(std::filesystem::exists("skin/Chibi"));
}

} // namespace
