// Loading a skin from the skin folder: frames of every kind, sounds, roles,
// and the files that are missing, broken or outside the folder.
#include "skin/SkinLoader.h"
#include "pet/PetTestSupport.h"
#include "skin/SkinFixtures.h"
#include "support/LogCapture.h"
#include "support/OutputCapture.h"
#include "support/Pixels.h"
#include "support/TempFolder.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <SDL3/SDL_pixels.h>

#include <algorithm>
#include <memory>

namespace {

using namespace std::string_literals;
using fixture::png;
using fixture::record;

// Palette: 0 magenta (made transparent by tRNS), 1, 2, 3 opaque colours.
const std::string palette = "\xff\x00\xff\x0a\x14\x1e\xc8\x64\x32\x00\xff\x00"s;
// One tRNS byte covers palette entry 0 only; PNG treats the entries after the end of tRNS as
// opaque.
const std::string oneTransparent = "\x00"s;

// A skin that shows every kind of frame and every failure once.
void writeFixtureSkin()
{
    // The tests address States by their position here: "two" is 1, "holes" is 5, "drop" is 12 and
    // the second "stay" is 14. Inserting or moving a record shifts those numbers, and the total of
    // 15 is checked as well.
    const std::string records[] = {
        record("stay", "pal", 2, "sound=roh.wav\nloop=1\n"),
        record("two", "two", 1),
        record("one", "one", 1),
        record("rgb", "rgb", 1),
        record("rgba", "rgba", 1),
        record("holes", "holes", 3),
        record("broken", "corrupt", 1),
        record("huge", "huge", 1),
        record("quiet", "pal", 1, "sound=missing.wav\n"),
        record("escape", "../other", 1),
        record("absolute", "/tmp", 1),
        record("escsound", "pal", 0, "sound=../../x.wav\n"),
        record("drop", "pal", 1),
        record("jump", "pal", 1),
        record("stay", "rgba", 1),
    };
    std::string text;
    for (const std::string& r : records) {
        text += r;
    }
    writeFile("skin/fix.nvk", text);

    // 8-bit palette 4x2 and 4-bit palette 3x1, both with a transparent entry 0.
    writeFile("skin/fix/pal/1.png",
              png(4, 2, 8, 3, {"\x00\x01\x02\x01"s, "\x01\x01\x00\x02"s}, palette, oneTransparent));
    // Two pixels share a byte, high half first: 01 20 gives the indices 0, 1, 2 and an unused half
    // byte at the end of the row.
    writeFile("skin/fix/pal/2.png", png(3, 1, 4, 3, {"\x01\x20"s}, palette, oneTransparent));
    // 100 one-byte samples at 0x80, the midpoint of unsigned 8-bit audio. The clip length of 100
    // expected later comes from this count.
    writeFile("skin/fix/pal/roh.wav", fixture::wav(8000, 8, std::string(100, '\x80')));
    // 2-bit: indices 0 1 2 3 0 / 3 3 3 3 3.
    writeFile("skin/fix/two/1.png", png(5, 2, 2, 3, {"\x1b\x00"s, "\xff\xc0"s}, palette, oneTransparent));
    // 1-bit: indices 1 0 1 0 1 0 1 0 1.
    writeFile("skin/fix/one/1.png", png(9, 1, 1, 3, {"\xaa\x80"s}, palette.substr(0, 6), oneTransparent));
    // Truecolour without alpha: white top-left, so white is transparent.
    writeFile("skin/fix/rgb/1.png",
              png(3, 2, 8, 2, {"\xff\xff\xff\xff\x00\x00\xff\xff\xff"s, "\xff\x00\x00\xff\xff\xff\x00\xff\x00"s}));
    // The first pixel has alpha 4, so a load or a copy that blends or drops alpha would visibly
    // change it.
    writeFile("skin/fix/rgba/1.png", png(2, 1, 8, 6, {"\x01\x02\x03\x04\x05\x06\x07\xff"s}));
    writeFile("skin/fix/holes/1.png", png(1, 1, 8, 6, {"\x01\x02\x03\xff"s}));
    // The record asks for three frames and only two are written, which makes 3.png the missing
    // one.
    writeFile("skin/fix/holes/2.png", png(1, 1, 8, 6, {"\x01\x02\x03\xff"s}));
    writeFile("skin/fix/corrupt/1.png", "this is not a picture");
    // A well-formed greyscale PNG, unlike the one before it, so its rejection comes from its width
    // and not from decoding.
    writeFile("skin/fix/huge/1.png", png(5000, 1, 8, 0, {std::string(5000, '\x7f')}));
    // What the escaping names would reach.
    writeFile("skin/other/1.png", png(1, 1, 8, 6, {"\x01\x02\x03\xff"s}));
    writeFile("x.wav", fixture::wav(8000, 8, "\x80\x80"));
}

// Gives each test its own working folder and log. Inside this namespace the fixture hides the
// loader class of the same name, which is why the tests write ::SkinLoader when they mean the
// loader.
class SkinLoader : public ::testing::Test {
protected:
    TempWorkDir dir;
    LogCapture log;
};

// The skin above, loaded into a Pet by its constructor as at start-up.
class FixtureSkin : public SkinLoader {
protected:
    // The files must exist before the Pet is made, because its constructor loads the skin at once.
    // The printed text is copied out here since the capture ends with this function.
    void SetUp() override
    {
        writeFixtureSkin();
        OutputCapture printing;
        pet = std::make_unique<Pet>("fix");
        printed = printing.text();
        // A fatal failure in SetUp keeps the test body from running, so the tests can use fixed
        // indices up to 14 without checking them again.
        ASSERT_EQ(pet->states.size(), 15u);
    }

    // Does no range check and relies on the count checked in SetUp. The reference lasts only as
    // long as the Pet keeps that State.
    const State& state(size_t i) const { return *pet->states[i]; }

    std::unique_ptr<Pet> pet;
    std::string printed; // what the load wrote to standard output
};

// A frame as it is drawn: copied as it is onto a fresh transparent picture,
// where the pixels of its colour key (if it has one) are left out.
Rgba drawnPixel(SDL_Surface* frame, int x, int y)
{
    SdlSurfacePtr drawn(SDL_CreateSurface(frame->w, frame->h, SDL_PIXELFORMAT_ABGR8888));
    // Start from alpha 0 everywhere, so that a pixel the copy skips reads as transparent.
    SDL_ClearSurface(drawn.get(), 0, 0, 0, 0);
    // Without this a frame with alpha would be blended onto the empty picture, and {1, 2, 3, 4}
    // would not arrive unchanged. The mode stays set on the frame afterwards.
    SDL_SetSurfaceBlendMode(frame, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(frame, nullptr, drawn.get(), nullptr);
    return pixelAt(drawn.get(), x, y);
}

TEST_F(FixtureSkin, EveryKindOfFrameShowsItsPixels)
{
    const Rgba CLEAR{-2, -2, -2, 0}; // any colour of alpha 0
    struct Case {
        const char* what;
        size_t state;
        size_t frame;
        int x, y;
        Rgba shown;
    };
    // The two numbers after each text are the State's position in the fixture skin and the frame's
    // index from 0. Example: the 2-bit row starts with 0x1b, binary 00 01 10 11, so x = 3 has
    // index 3, which the palette gives as 0, 255, 0.
    const Case cases[] = {
        {"8-bit palette, its tRNS entry", 0, 0, 0, 0, CLEAR},
        {"8-bit palette", 0, 0, 1, 0, {10, 20, 30, 255}},
        {"8-bit palette, second row", 0, 0, 3, 1, {200, 100, 50, 255}},
        {"4-bit palette, its tRNS entry", 0, 1, 0, 0, CLEAR},
        {"4-bit palette", 0, 1, 2, 0, {200, 100, 50, 255}},
        {"2-bit palette, its tRNS entry", 1, 0, 0, 0, CLEAR},
        {"2-bit palette", 1, 0, 3, 0, {0, 255, 0, 255}},
        {"2-bit palette, second row", 1, 0, 4, 1, {0, 255, 0, 255}},
        {"1-bit palette", 2, 0, 0, 0, {10, 20, 30, 255}},
        {"1-bit palette, its tRNS entry", 2, 0, 1, 0, CLEAR},
        // No alpha: the top-left colour (white) is the colour key, so white
        // vanishes when the frame is drawn and the other colours stay.
        {"truecolour, the top-left white", 3, 0, 0, 0, CLEAR},
        {"truecolour, white elsewhere", 3, 0, 1, 1, CLEAR},
        {"truecolour, red", 3, 0, 1, 0, {255, 0, 0, 255}},
        {"truecolour, green", 3, 0, 2, 1, {0, 255, 0, 255}},
        {"truecolour with alpha, as it is", 4, 0, 0, 0, {1, 2, 3, 4}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Stops before the index below can run past the frames of a State that loaded too few.
        ASSERT_LT(c.frame, state(c.state).frames.size());
        SDL_Surface* frame = state(c.state).frames[c.frame].get();
        ASSERT_NE(frame, nullptr);
        const Rgba shown = drawnPixel(frame, c.x, c.y);
        // This tests the expected value, not the pixel, to choose the check: for a transparent
        // pixel only alpha matters, as its colour may be anything.
        if (c.shown == CLEAR) {
            EXPECT_EQ(shown.a, 0) << shown;
        } else {
            EXPECT_EQ(shown, c.shown);
        }
    }
}

TEST_F(FixtureSkin, IndexedFramesBecomeRgbaAndTruecolourIsKeyedOnlyWithoutAlpha)
{
    // The three States whose pictures all use a palette, at 8 and 4, 2, and 1 bits.
    for (size_t i : {0, 1, 2}) {
        for (const SdlSurfacePtr& frame : state(i).frames) {
            ASSERT_NE(frame, nullptr) << state(i).name;
            EXPECT_EQ(frame->format, SDL_PIXELFORMAT_ABGR8888) << state(i).name;
        }
    }
    ASSERT_EQ(state(0).frames.size(), 2u);
    EXPECT_EQ(state(0).frames[0]->w, 4);

    SDL_Surface* rgb = state(3).frames[0].get();
    ASSERT_NE(rgb, nullptr);
    // A format without alpha is what makes the loader fall back on a colour key, so this is the
    // condition for the key checked next.
    EXPECT_FALSE(SDL_ISPIXELFORMAT_ALPHA(rgb->format));
    Uint32 key = 0;
    ASSERT_TRUE(SDL_GetSurfaceColorKey(rgb, &key));
    // A colour key is stored in the surface's own pixel format, so white has to be mapped through
    // the same surface before comparing.
    EXPECT_EQ(key, SDL_MapSurfaceRGB(rgb, 255, 255, 255));

    SDL_Surface* withAlpha = state(4).frames[0].get();
    ASSERT_NE(withAlpha, nullptr);
    // A key taken from its top-left pixel would make that colour vanish, although the file already
    // says how transparent each pixel is.
    EXPECT_FALSE(SDL_SurfaceHasColorKey(withAlpha));
}

TEST_F(FixtureSkin, MissingBrokenAndOversizedFramesLeaveEmptyEntries)
{
    const State& holes = state(5);
    // The vector keeps the size of the record's count. A failed frame is a null entry in its own
    // place, so later frames would not move up.
    ASSERT_EQ(holes.frames.size(), 3u);
    EXPECT_NE(holes.frames[0], nullptr);
    EXPECT_NE(holes.frames[1], nullptr);
    EXPECT_EQ(holes.frames[2], nullptr);
    ASSERT_EQ(state(6).frames.size(), 1u);
    EXPECT_EQ(state(6).frames[0], nullptr);
    ASSERT_EQ(state(7).frames.size(), 1u);
    // The picture can be decoded but is refused for its size, and it ends up as the same null
    // entry as a missing file.
    EXPECT_EQ(state(7).frames[0], nullptr);
    EXPECT_EQ(log.countStartingWith("could not create pet surface: "), 2) << log.text(); // holes/3.png, corrupt/1.png
    // This message begins differently from the others, which is why the count above is 2 and not
    // 3.
    EXPECT_EQ(log.count("frame skin/fix/huge/1.png is 5000x1 pixels; treating it as missing"), 1) << log.text();
}

TEST_F(FixtureSkin, NamesThatLeaveTheSkinFolderAreRefused)
{
    // The files they name exist.
    ASSERT_EQ(state(9).frames.size(), 1u);
    // A refused image name still leaves the one entry its count asks for, just as a missing file
    // does.
    EXPECT_EQ(state(9).frames[0], nullptr);
    ASSERT_EQ(state(10).frames.size(), 1u);
    EXPECT_EQ(state(10).frames[0], nullptr);
    // This State has a count of 0, so its sound is the only thing it could load.
    EXPECT_EQ(state(11).clip.length, 0u);
    EXPECT_EQ(state(11).clip.buffer, nullptr);
    const std::string outside = ": not a plain path inside the skin folder";
    EXPECT_EQ(log.count("refused image name \"../other\" of State \"escape\"" + outside), 1) << log.text();
    EXPECT_EQ(log.count("refused image name \"/tmp\" of State \"absolute\"" + outside), 1) << log.text();
    EXPECT_EQ(log.count("refused sound \"../../x.wav\" of State \"escsound\"" + outside), 1) << log.text();
}

TEST_F(FixtureSkin, SoundsLoadBesideTheirFramesAndAMissingOneIsSilence)
{
    const State& stay = state(0);
    // The length is in bytes: 100 samples of one byte in one channel.
    EXPECT_EQ(stay.clip.length, 100u);
    EXPECT_NE(stay.clip.buffer, nullptr);
    EXPECT_EQ(stay.clip.spec.freq, 8000);
    EXPECT_EQ(stay.clip.spec.format, SDL_AUDIO_U8);
    EXPECT_EQ(stay.clip.spec.channels, 1);
    EXPECT_TRUE(stay.clip.loop);

    const State& quiet = state(8);
    // A sound that fails to load leaves the clip as empty as that of a State naming no sound; the
    // State itself is kept and its frames still load.
    EXPECT_EQ(quiet.clip.length, 0u);
    EXPECT_EQ(quiet.clip.buffer, nullptr);
    EXPECT_EQ(log.countStartingWith("failed to load audio skin/fix/pal/missing.wav: "), 1) << log.text();
    EXPECT_EQ(state(1).clip.length, 0u); // no sound named
}

TEST_F(FixtureSkin, RolesGoToTheLastStateOfTheirNameAndDropIsNeverDrawn)
{
    // The later "stay" holds slot 1, both are in the pool.
    State* lastStay = pet->states[14].get();
    EXPECT_EQ(pet->roleSlots.size(), 9u);
    EXPECT_EQ(pet->roleSlots[0], nullptr);
    // Two States are named "stay", at 0 and 14. The slot holds one pointer, and the later State
    // replaces the earlier.
    EXPECT_EQ(pet->roleSlots[ROLE_STAY], lastStay);
    EXPECT_EQ(pet->roleSlots[ROLE_DROP], pet->states[12].get());
    EXPECT_EQ(pet->roleSlots[ROLE_JUMP], pet->states[13].get());
    for (int role : {ROLE_JUMP_END, ROLE_FLOP, ROLE_HANG, ROLE_FAST_RIGHT, ROLE_FAST_LEFT}) {
        EXPECT_EQ(pet->roleSlots[role], nullptr) << role;
    }
    // The expected pool is built from all States in load order, then the one at 12 is taken out.
    // Both "stay" States and "jump" therefore remain, and a State needs no role to be drawn.
    std::vector<State*> pool;
    for (const auto& s : pet->states) {
        pool.push_back(s.get());
    }
    pool.erase(pool.begin() + 12); // drop is not drawn at random
    EXPECT_EQ(pet->randomPool, pool);
    // Drop and jump must not be cut short, whereas "stay" may be, although all three hold a role.
    EXPECT_FALSE(pet->states[12]->interruptible);
    EXPECT_FALSE(pet->states[13]->interruptible);
    EXPECT_TRUE(lastStay->interruptible);
    EXPECT_EQ(pet->states[3]->role, ROLE_NONE);
}

TEST_F(FixtureSkin, StartsFallingAndItsIconIsTheLaterStaysFirstFrame)
{
    EXPECT_EQ(printed, "");
    // Loading alone would leave the last State, 14, current; the constructor's step into drop is
    // what makes it 12.
    EXPECT_EQ(pet->current, pet->states[12].get());
    // The icon follows the "stay" role slot, so it shows the rgba picture of State 14 and not the
    // palette picture of State 0.
    EXPECT_EQ(pet->iconFrame(), pet->states[14]->frames[0].get());
    EXPECT_EQ(pet->currentFrame(), pet->states[12]->frames[0].get());
}

// Whoever watches a load (a skin checker) gets every message with the State
// and frame it concerns, and the log still says the same.
TEST_F(SkinLoader, FindingsNameTheirStateAndFrame)
{
    writeFixtureSkin();
    ::SkinLoader loader("fix");
    std::vector<::SkinLoader::Finding> findings;
    // Must be set before load(), since the findings are handed over while the skin is being read.
    loader.onFinding = [&findings](const ::SkinLoader::Finding& finding) { findings.push_back(finding); };
    const LoadedSkin skin = loader.load();
    ASSERT_EQ(skin.states.size(), 15u);

    const std::vector<std::string> lines = log.lines();
    // Findings and log lines match one to one and in order, which lets the loop compare them by
    // index.
    ASSERT_EQ(findings.size(), lines.size());
    for (size_t i = 0; i < findings.size(); ++i) {
        EXPECT_EQ(findings[i].text, lines[i]);
        // The flag marks a message that goes to standard output; those of this skin go to the log.
        EXPECT_FALSE(findings[i].printed);
    }
    // Counts the findings whose text begins with `start` and whose State and frame match exactly.
    // Frames count from 1 as in the file names; 0 means the finding concerns a sound or the State
    // as a whole.
    const auto about = [&findings](const std::string& start, const std::string& state, int32_t frame) {
        return std::count_if(findings.begin(), findings.end(), [&](const ::SkinLoader::Finding& f) {
            return f.text.rfind(start, 0) == 0 && f.state == state && f.frame == frame;
        });
    };
    EXPECT_EQ(about("could not create pet surface: Couldn't open skin/fix/holes/3.png", "holes", 3), 1);
    EXPECT_EQ(about("could not create pet surface: skin/fix/corrupt/1.png", "broken", 1), 1);
    EXPECT_EQ(about("frame skin/fix/huge/1.png is 5000x1 pixels", "huge", 1), 1);
    EXPECT_EQ(about("refused image name \"../other\"", "escape", 0), 1);
    EXPECT_EQ(about("failed to load audio skin/fix/pal/missing.wav", "quiet", 0), 1);

    ::SkinLoader missing("nosuch");
    findings.clear();
    // The callback holds a reference to the vector, so this loader adds to the same one; hence the
    // clear() before it.
    missing.onFinding = loader.onFinding;
    OutputCapture printing;
    missing.load();
    EXPECT_EQ(printing.text(), "Skin file fail: skin/nosuch.nvk\n");
    ASSERT_EQ(findings.size(), 1u);
    // The finding has no line break, while the printed form ends in one.
    EXPECT_EQ(findings[0].text, "Skin file fail: skin/nosuch.nvk");
    EXPECT_TRUE(findings[0].printed);
    // No State had been read when the definition failed to open, so there is no name to give.
    EXPECT_EQ(findings[0].state, "");
}

// A tool that reports findings its own way turns the log off; it still
// learns which State, which frame and whether the sound each is about.
TEST_F(SkinLoader, QuietLoadStillHandsOverEveryFinding)
{
    writeFixtureSkin();
    ::SkinLoader loud("fix");
    std::vector<::SkinLoader::Finding> logged;
    loud.onFinding = [&logged](const ::SkinLoader::Finding& finding) { logged.push_back(finding); };
    loud.load();
    // Both loads share one log. If the number of lines is still the same after the second load,
    // that load wrote nothing.
    const size_t logLines = log.lines().size();
    ASSERT_EQ(logged.size(), logLines);

    ::SkinLoader quiet("fix");
    quiet.echo = false;
    std::vector<::SkinLoader::Finding> findings;
    quiet.onFinding = [&findings](const ::SkinLoader::Finding& finding) { findings.push_back(finding); };
    OutputCapture printing;
    const LoadedSkin skin = quiet.load();
    EXPECT_EQ(printing.text(), "");
    EXPECT_EQ(log.lines().size(), logLines);
    ASSERT_EQ(findings.size(), logged.size());
    for (const ::SkinLoader::Finding& finding : findings) {
        SCOPED_TRACE(finding.text);
        // The index is checked before the cast, because a negative value would turn into a huge
        // position.
        ASSERT_GE(finding.stateIndex, 0);
        EXPECT_EQ(skin.states[static_cast<size_t>(finding.stateIndex)]->name, finding.state);
        // The expected flag is derived from the wording of the two kinds of sound message, so
        // rewording either of them means changing this line too.
        const bool aboutSound =
            finding.text.find("audio") != std::string::npos || finding.text.find("refused sound") != std::string::npos;
        EXPECT_EQ(finding.sound, aboutSound);
    }
    // "stay" is built twice; its findings name the right one.
    for (const ::SkinLoader::Finding& finding : findings) {
        // State 14 has one readable picture and names no sound, so nothing in its load can give
        // rise to a finding.
        EXPECT_NE(finding.stateIndex, 14);
    }

    ::SkinLoader missing("nosuch");
    missing.echo = false;
    OutputCapture silent;
    // With echo off even the line for a missing definition, which otherwise goes to standard
    // output, is held back.
    missing.load();
    EXPECT_EQ(silent.text(), "");
}

TEST_F(SkinLoader, AMissingDefinitionGivesWayToTheBuiltInDog)
{
    OutputCapture printing;
    Pet pet("nosuch");
    EXPECT_EQ(printing.text(), "Skin file fail: skin/nosuch.nvk\n");
    EXPECT_TRUE(showsFallbackSkin(pet));
    EXPECT_EQ(log.count(fallbackLine("nosuch")), 1) << log.text();
    // The fallback is the Pet's doing: the loader returns no States, and the Pet then puts the
    // built-in skin in their place.
    EXPECT_TRUE(::SkinLoader("nosuch").load().states.empty()) << "the loader itself builds nothing";
}

TEST_F(SkinLoader, APetWithoutStatesCarriesOn)
{
    Pet pet;
    EXPECT_TRUE(pet.randomPool.empty());
    EXPECT_EQ(pet.roleSlots, RoleSlots(9, nullptr));
    EXPECT_EQ(pet.current, nullptr);
    EXPECT_EQ(pet.currentFrame(), nullptr);
    EXPECT_EQ(pet.currentSound(), nullptr);
    EXPECT_EQ(pet.iconFrame(), nullptr);
    // 480 updates, 25 ms apart. With nothing to animate the returned value must still not exceed
    // 25.
    for (uint64_t now = 0; now < 12000; now += 25) {
        EXPECT_LE(pet.update(now, false), 25u);
    }
    // Both calls ask for a change of State when there is none to change to; they must leave
    // `current` null.
    pet.setRole(ROLE_HANG);
    pet.runAway(1);
    EXPECT_EQ(pet.current, nullptr);
}

TEST_F(SkinLoader, SkinNamesThatLeaveTheFolderAreNotOpened)
{
    // "../x" would turn skin/../x.nvk into this existing file, so the failure expected below comes
    // from refusing the name and not from a file that is absent.
    writeFile("x.nvk", record("stay", "pal", 0));
    writeFile("skin/x.nvk", record("stay", "pal", 0));
#ifdef _WIN32
    const std::string names[] = {"../x", "..", "a/../../x", "C:x", "sub\\x"};
#else
    const std::string names[] = {"../x", "..", "a/../../x"};
#endif
    for (const std::string& name : names) {
        OutputCapture printing;
        Pet pet(name);
        // A refused name prints the same line as a missing definition; only the log tells the two
        // apart.
        EXPECT_EQ(printing.text(), "Skin file fail: skin/" + name + ".nvk\n");
        EXPECT_TRUE(showsFallbackSkin(pet)) << name;
        EXPECT_EQ(log.count("refused skin name \"" + name + "\": not a plain folder name"), 1) << name;
    }
}

#ifndef _WIN32
// On Linux ":" and "\" are ordinary file-name characters: a skin folder
// named so is a skin like any other, with its frames and sounds.
TEST_F(SkinLoader, ColonAndBackslashAreOrdinaryCharactersHere)
{
    const std::string skins[] = {"a:b", "C:x", "sub\\x", "..\\x"};
    for (const std::string& name : skins) {
        SCOPED_TRACE(name);
        // The same characters are used in the image name and the sound name, so each part of the
        // path is tried, not just the skin's own.
        writeFile("skin/" + name + ".nvk", record("drop", "i:1\\2", 1, "sound=s:1.wav\n"));
        writeFile("skin/" + name + "/i:1\\2/1.png", png(1, 1, 8, 6, {"\x01\x02\x03\xff"s}));
        // Two one-byte samples, hence the clip length of 2 checked below.
        writeFile("skin/" + name + "/i:1\\2/s:1.wav", fixture::wav(8000, 8, "\x80\x81"));
        OutputCapture printing;
        Pet pet(name);
        EXPECT_EQ(printing.text(), "");
        ASSERT_EQ(pet.states.size(), 1u);
        EXPECT_NE(pet.currentFrame(), nullptr);
        EXPECT_EQ(pet.states[0]->clip.length, 2u);
    }
    EXPECT_TRUE(log.lines().empty()) << log.text();
}
#endif

TEST_F(SkinLoader, CrlfDefinitionGivesOneStateWithoutRole)
{
    // A line holding only a carriage return is not empty, so it does not end the record. The later
    // keys overwrite the earlier ones and a single State comes out, with the second name.
    writeFile("skin/crlf.nvk", "name=stay\r\nimg_name=pal\r\ncount=1\r\ninterval=100\r\n\r\n"
                               "name=drop\r\nimg_name=pal\r\ncount=1\r\n");
    writeFile("skin/crlf/pal/1.png", png(1, 1, 8, 6, {"\x01\x02\x03\xff"s}));
    Pet pet("crlf");
    ASSERT_EQ(pet.states.size(), 1u);
    // The carriage return stays part of the value, so the name equals no role name and the slots
    // stay empty. The State still joins the random pool.
    EXPECT_EQ(pet.states[0]->name, "drop\r");
    EXPECT_EQ(pet.roleSlots, RoleSlots(9, nullptr));
    EXPECT_EQ(pet.randomPool.size(), 1u);
    // No drop to enter: the one State stays current. Its image name ends in
    // a carriage return, which no file name here has.
    EXPECT_EQ(pet.current, pet.states[0].get());
    EXPECT_EQ(pet.currentFrame(), nullptr);
    EXPECT_EQ(pet.iconFrame(), nullptr);
    for (uint64_t now = 0; now < 12000; now += 25) {
        pet.update(now, false);
    }
    EXPECT_EQ(pet.current, pet.states[0].get());
}

TEST_F(SkinLoader, HugeCountIsBoundedByTheSkinBudget)
{
    // No empty line follows the last key: the end of the file completes a record too.
    writeFile("skin/big.nvk", "name=big\nimg_name=pal\ncount=2000000000\ninterval=10\n");
    writeFile("skin/big/pal/1.png", png(1, 1, 8, 6, {"\x01\x02\x03\xff"s}));
    Pet pet("big");
    ASSERT_EQ(pet.states.size(), 1u);
    const State& big = *pet.states[0];
    // The count itself is lowered to the limit, not only the number of frames, so the two still
    // agree.
    EXPECT_EQ(uint64_t(big.count), ::SkinLoader::MAX_SKIN_FRAMES);
    ASSERT_EQ(big.frames.size(), ::SkinLoader::MAX_SKIN_FRAMES);
    EXPECT_NE(big.frames[0], nullptr);
    // Only 1.png exists. The remaining entries are null, but they are there.
    EXPECT_EQ(big.frames.back(), nullptr);
    EXPECT_EQ(log.count("skin \"big\" has more than 20000 frames; State \"big\" and later ones get only what is left"),
              1)
        << log.text();
    // The animation stays within the frames.
    for (uint64_t now = 0; now < 20000; now += 10) {
        pet.update(now, false);
        // Checked after every step, as one index past the end would be enough to read outside the
        // frames.
        ASSERT_LT(uint64_t(pet.frameIndex), ::SkinLoader::MAX_SKIN_FRAMES);
    }
}

// A long animation is as safe as many short ones: only the skin's budgets
// bound it, not a count per State.
TEST_F(SkinLoader, LongAnimationKeepsEveryFrame)
{
    constexpr int FRAMES = 1100; // more than the old cap of 1,000 a State
    writeFile("skin/long.nvk", record("drop", "run", FRAMES));
    const std::string frame = png(1, 1, 8, 6, {"\x01\x02\x03\xff"s});
    // Frame files are numbered from 1, so the last one is 1100.png and the loop includes FRAMES.
    for (int i = 1; i <= FRAMES; ++i) {
        writeFile("skin/long/run/" + std::to_string(i) + ".png", frame);
    }
    Pet pet("long");
    ASSERT_EQ(pet.states.size(), 1u);
    EXPECT_EQ(pet.states[0]->count, FRAMES);
    ASSERT_EQ(pet.states[0]->frames.size(), size_t(FRAMES));
    // The vector would have the right size even with gaps, so each entry is checked for a picture.
    for (const SdlSurfacePtr& loaded : pet.states[0]->frames) {
        ASSERT_NE(loaded, nullptr);
    }
    EXPECT_TRUE(log.lines().empty()) << log.text();
}

TEST_F(SkinLoader, ReloadLeavesNothingOfTheOldSkin)
{
    writeFixtureSkin();
    Pet pet("fix");
    // This and the next two lines move the Pet away from its freshly loaded condition, so that the
    // checks after the reload can tell a reset from values that were never changed.
    pet.setRole(ROLE_STAY);
    pet.frameIndex = 1;
    pet.soundChanged();

    pet.loadSkin("fix");
    ASSERT_EQ(pet.states.size(), 15u);
    // A reload by itself ends in the last State, here 14; only the constructor goes on to drop.
    EXPECT_EQ(pet.current, pet.states.back().get());
    EXPECT_EQ(pet.frameIndex, 0);
    EXPECT_TRUE(pet.soundChanged());
    EXPECT_NE(pet.currentFrame(), nullptr);

    // A skin that gives way to the built-in one keeps nothing of the old one either.
    pet.loadSkin("nosuch");
    EXPECT_TRUE(showsFallbackSkin(pet));
    // Looks for the address among the States the Pet now holds. The pointer is compared but not
    // followed, so one left over from the old skin is not read.
    const auto owned = [&pet](const State* state) {
        return std::any_of(pet.states.begin(), pet.states.end(), [state](const auto& s) { return s.get() == state; });
    };
    EXPECT_TRUE(owned(pet.current));
    // An empty slot is fine, because a skin need not fill every role; a filled one must point into
    // the current States.
    for (const State* slot : pet.roleSlots) {
        EXPECT_TRUE(slot == nullptr || owned(slot));
    }
}

TEST_F(SkinLoader, SkinWithoutDropStaysInItsLastState)
{
    // A count of 0 means no picture files are needed. "flop" does have a role, which shows that it
    // is the lack of drop, not of roles in general, that leaves the last State current.
    writeFile("skin/nodrop.nvk", record("walk", "w", 0) + record("flop", "w", 0));
    Pet pet("nodrop");
    ASSERT_EQ(pet.states.size(), 2u);
    EXPECT_EQ(pet.current, pet.states[1].get());
    EXPECT_EQ(pet.roleSlots[ROLE_DROP], nullptr);
    // The current State has no frames at all, so asking for one must give null and not index an
    // empty vector.
    EXPECT_EQ(pet.currentFrame(), nullptr);
    EXPECT_EQ(pet.iconFrame(), nullptr);
}

} // namespace
