// Loading the skins compiled into the program.
#include "pet/PetTestSupport.h"
#include "skin/BuiltinSkins.h"
#include "skin/SkinLoader.h"
#include "support/LogCapture.h"
#include "support/OutputCapture.h"
#include "support/Pixels.h"
#include "support/TempFolder.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Loads each skin named in BUILTIN_SKIN_NAMES into a Pet and compares it with one fixed set of
// States, roles, pool entries, sounds and frames, so a built-in skin that departs from that
// structure fails. The fixture's members give every parameterised run its own working folder and
// log before the Pet is made. The plain tests after it call SkinLoader directly for frame and
// sound lookup, and the last one shows that near misses of a built-in name are treated as skins on
// disk.
class BuiltinSkinLoad : public ::testing::TestWithParam<const char*> {
protected:
    TempWorkDir dir; // nothing may be read from a skin folder
    LogCapture log;
};

TEST_P(BuiltinSkinLoad, StatesRolesPoolAndSounds)
{
    OutputCapture printing;
    Pet pet(GetParam());
    EXPECT_EQ(printing.text(), "");
    ASSERT_EQ(pet.states.size(), 17u);

    // Indexed by role number, so the names must stay in the order of the ROLE_ constants. The null
    // at index 0 keeps "stay" at 1 and stands for the slot no State holds.
    const char* slotNames[] = {nullptr, "stay", "drop", "jump", "jump_end", "flop", "hang", "fast_right", "fast_left"};
    ASSERT_EQ(pet.roleSlots.size(), 9u);
    EXPECT_EQ(pet.roleSlots[0], nullptr);
    for (int role = 1; role < ROLE_COUNT; ++role) {
        ASSERT_NE(pet.roleSlots[role], nullptr) << role;
        EXPECT_EQ(pet.roleSlots[role]->name, slotNames[role]);
        EXPECT_EQ(pet.roleSlots[role]->role, role);
    }
    // Compared by position, so the order counts as well as the membership. These 13 names plus
    // drop, jump_end, flop and hang make up the 17 States.
    const char* pool[] = {"jump", "pee",  "roll_left", "roll_right", "notice",     "tongue", "crunch",
                          "bark", "left", "right",     "fast_left",  "fast_right", "stay"};
    ASSERT_EQ(pet.randomPool.size(), 13u);
    for (size_t i = 0; i < 13; ++i) {
        EXPECT_EQ(pet.randomPool[i]->name, pool[i]);
    }

    // loadSkin leaves the last State (hang) current; the constructor then
    // enters drop.
    pet.loadSkin(GetParam());
    EXPECT_EQ(pet.current->name, "hang");
    pet.setRole(ROLE_DROP);
    EXPECT_EQ(pet.current->name, "drop");

    for (const auto& state : pet.states) {
        if (state->name == "bark") {
            EXPECT_GT(state->clip.length, 0u);
            EXPECT_NE(state->clip.buffer, nullptr);
            EXPECT_TRUE(state->clip.loop);
        } else if (state->name == "flop") {
            EXPECT_GT(state->clip.length, 0u);
            EXPECT_FALSE(state->clip.loop);
        } else {
            EXPECT_EQ(state->clip.length, 0u) << state->name;
        }
    }
    EXPECT_EQ(log.countStartingWith("failed to load audio"), 0);
}

TEST_P(BuiltinSkinLoad, SeventySixFramesOf120By112)
{
    Pet pet(GetParam());
    int frames = 0;
    for (const auto& state : pet.states) {
        // A failed frame would still take up an entry, so the size check alone is not enough and
        // each pointer is tested too.
        ASSERT_EQ(state->frames.size(), size_t(state->count)) << state->name;
        for (const SdlSurfacePtr& frame : state->frames) {
            ASSERT_NE(frame, nullptr) << state->name;
            EXPECT_EQ(frame->w, 120);
            EXPECT_EQ(frame->h, 112);
            EXPECT_EQ(frame->format, SDL_PIXELFORMAT_ABGR8888);
            ++frames;
        }
    }
    EXPECT_EQ(frames, 76);
    EXPECT_EQ(log.countStartingWith("could not create pet surface"), 0);
    ASSERT_NE(pet.iconFrame(), nullptr);
    // The palette's transparent entry gives the window its shape: the icon
    // has both see-through and solid pixels.
    SDL_Surface* icon = pet.iconFrame();
    int clear = 0, solid = 0;
    for (int y = 0; y < icon->h; ++y) {
        for (int x = 0; x < icon->w; ++x) {
            const int alpha = pixelAt(icon, x, y).a;
            // Each comparison adds 0 or 1. A pixel with an alpha between 0 and 255 is counted in
            // neither total, which makes the sum below fall short of the icon's area.
            clear += alpha == 0;
            solid += alpha == 255;
        }
    }
    EXPECT_GT(clear, 0);
    EXPECT_GT(solid, 0);
    EXPECT_EQ(clear + solid, icon->w * icon->h);
}

INSTANTIATE_TEST_SUITE_P(Skin, BuiltinSkinLoad, ::testing::ValuesIn(BUILTIN_SKIN_NAMES));

TEST(BuiltinSkinFrames, UnknownImageNameGivesFallingAndTooFarIsMissing)
{
    LogCapture log;
    SkinLoader loader("Tavallinen");
    SdlSurfacePtr falling = loader.loadFrame("falling", 0);
    SdlSurfacePtr unknown = loader.loadFrame("no such image", 0);
    ASSERT_NE(falling, nullptr);
    ASSERT_NE(unknown, nullptr);
    // The byte comparison below takes its length from the first surface's pitch, so it only makes
    // sense when both rows are equally long.
    ASSERT_EQ(falling->pitch, unknown->pitch);
    EXPECT_EQ(0, memcmp(falling->pixels, unknown->pixels, size_t(falling->pitch) * falling->h));

    // Frames are asked for from 0 but reported from 1: index 1 appears in the message as frame 2.
    EXPECT_EQ(loader.loadFrame("roikkuu", 1), nullptr);
    EXPECT_EQ(log.count("could not create pet surface: built-in image \"roikkuu\" has no frame 2"), 1);
}

TEST(BuiltinSkinSounds, OtherImageNamesLookInTheSkinFolder)
{
    TempWorkDir dir;
    LogCapture log;
    State state;
    // The working folder is empty, so the load has to fail; the path in the log is what proves
    // where the sound was looked for.
    state.img_name = "paikka";
    state.sound = "x.wav";
    SkinLoader("Tavallinen").loadSound(state);
    EXPECT_EQ(state.clip.length, 0u);
    EXPECT_EQ(log.countStartingWith("failed to load audio skin/Tavallinen/paikka/x.wav: "), 1);
}

TEST(BuiltinSkinNames, OnlyExactNamesAreBuiltIn)
{
    TempWorkDir dir;
    LogCapture log;
    // Case and a trailing space both count: each name goes on to a definition file, which the
    // empty folder lacks, and the Pet then gets the fallback skin.
    for (const char* name : {"tavallinen", "Tavallinen ", "CHIBI"}) {
        OutputCapture printing;
        Pet pet(name);
        EXPECT_EQ(printing.text(), std::string("Skin file fail: skin/") + name + ".nvk\n");
        EXPECT_TRUE(showsFallbackSkin(pet)) << name;
        EXPECT_EQ(log.count(fallbackLine(name)), 1) << name;
    }
}

} // namespace
