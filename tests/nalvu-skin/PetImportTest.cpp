// `import`'s parts: base64, the XML tree, the MP3 decoder, timing and
// sizing of a draft skin; and a set imported into a skin folder, which the
// Pet then runs: it falls, lands on the ground line within the screen, and
// walks both ways facing the way it goes.
#include "PetImport.h"
#include "Base64.h"
#include "Mp3Decoder.h"
#include "SkinDraft.h"
#include "XmlTree.h"
#include "pet/Pet.h"
#include "support/TempFolder.h"
#include "support/TestFiles.h"

#include <SDL3_image/SDL_image.h>
#include <gtest/gtest.h>

#include <sstream>

namespace {

// Turns decoded bytes into a string, so that a failed comparison prints readable text.
std::string bytesText(const std::vector<uint8_t>& bytes)
{
    return std::string(bytes.begin(), bytes.end());
}

TEST(Base64, DecodesWithBlanksAndPaddingAndRefusesStrayBytes)
{
    // Four digits give three bytes. "TmFsdnU=" has seven digits, or 42 bits, which make the five
    // bytes of "Nalvu" with two bits to spare; "T" alone has six bits, too few for one byte.
    struct Case {
        const char* text;
        bool ok;
        const char* bytes;
    };
    const Case cases[] = {
        {"", true, ""},
        {"TmFsdnU=", true, "Nalvu"},
        {"TmFs\r\n dnU", true, "Nalvu"}, // line breaks of a CDATA block, no padding
        {"TWFu", true, "Man"},
        {"TQ==", true, "M"},
        {"TQ", true, "M"},
        {"T", false, ""},        // one digit cannot be a byte
        {"TW*u", false, ""},     // not a base64 digit
        {"TQ==TWFu", false, ""}, // digits after the padding
        {"TmFsdnU=\n", true, "Nalvu"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        // Starts with stale bytes: a success must replace them rather than append, and a refusal
        // must leave the vector empty.
        std::vector<uint8_t> out{1, 2, 3};
        EXPECT_EQ(decodeBase64(c.text, out), c.ok);
        EXPECT_EQ(bytesText(out), c.bytes);
    }
}

TEST(XmlTree, ReadsNamesWithoutPrefixTextCdataAndAttributes)
{
    XmlTree tree;
    ASSERT_TRUE(tree.parse("<?xml version=\"1.0\"?>\n<!-- a pet -->\n<p:animations xmlns:p=\"urn:x\">"
                           "<image tilesx=\" 4 \"><png><![CDATA[QUJD\nREVG]]></png></image>"
                           "<header><petname>Mus &amp; Ti&#228;</petname></header></p:animations>"))
        << tree.problem;
    // The prefix "p:" is dropped from the name, so callers can look elements up whatever prefix a
    // document chose.
    EXPECT_EQ(tree.root->name, "animations");
    const XmlTree::Node* image = tree.root->child("image");
    ASSERT_NE(image, nullptr);
    ASSERT_NE(image->attribute("tilesx"), nullptr);
    // Attribute values keep their blanks; trimming is left to whoever reads the number.
    EXPECT_EQ(*image->attribute("tilesx"), " 4 ");
    EXPECT_EQ(image->child("png")->text, "QUJD\nREVG");
    // &#228; is U+00E4 and is handed out as the two UTF-8 bytes C3 A4.
    EXPECT_EQ(tree.root->child("header")->child("petname")->text, "Mus & Ti\xC3\xA4");
    EXPECT_EQ(tree.root->child("nothing"), nullptr);
}

TEST(XmlTree, RefusesBrokenAndDeepDocuments)
{
    std::string deep;
    // The "<=" opens MAX_DEPTH + 1 elements, one more than allowed. They are closed properly
    // below, so depth is the one thing wrong with this document.
    for (int i = 0; i <= XmlTree::MAX_DEPTH; ++i) {
        deep += "<a>";
    }
    for (int i = 0; i <= XmlTree::MAX_DEPTH; ++i) {
        deep += "</a>";
    }
    const struct {
        std::string text;
        const char* problem;
        unsigned long line;
    } cases[] = {
        {"<animations>\n<image>\n</animations>", "mismatched tag", 3},
        {"", "no element", 1},
        {deep, "nested more than", 1},
    };
    for (const auto& c : cases) {
        XmlTree tree;
        EXPECT_FALSE(tree.parse(c.text));
        EXPECT_NE(tree.problem.find(c.problem), std::string::npos) << tree.problem;
        EXPECT_EQ(tree.line, c.line);
        // A refused document leaves no half-built tree behind.
        EXPECT_EQ(tree.root, nullptr);
    }
}

TEST(Mp3Decoder, TurnsAnMp3IntoAWavThatSdlPlays)
{
    ASSERT_TRUE(Mp3Decoder::available());
    const std::string mp3 = readFile(NALVU_SOURCE_DIR "/tests/nalvu-skin/data/beep.mp3");
    const std::vector<uint8_t> bytes(mp3.begin(), mp3.end());
    ASSERT_TRUE(Mp3Decoder::looksLikeMp3(bytes));
    Mp3Decoder decoder;
    std::vector<uint8_t> wav;
    ASSERT_TRUE(decoder.toWav(bytes, wav)) << decoder.problem;

    SDL_AudioSpec spec{};
    Uint8* samples = nullptr;
    Uint32 length = 0;
    // The "true" makes SDL close the stream, also when loading fails.
    ASSERT_TRUE(SDL_LoadWAV_IO(SDL_IOFromConstMem(wav.data(), wav.size()), true, &spec, &samples, &length))
        << SDL_GetError();
    // Only the format and the length are checked, so the samples can go at once.
    SDL_free(samples);
    EXPECT_EQ(spec.format, SDL_AUDIO_S16LE);
    EXPECT_EQ(spec.channels, 1);
    EXPECT_EQ(spec.freq, 22050);
    // 0.3 s of sound; MP3 frames add a little silence at either end.
    const double seconds = length / 2.0 / spec.freq;
    EXPECT_GT(seconds, 0.29);
    EXPECT_LT(seconds, 0.40);

    Mp3Decoder broken;
    // Opens with the bytes FF FB, as an MP3 frame can, but holds no whole frame. Recognising the
    // start is thus not enough: toWav has to fail and say why.
    const std::vector<uint8_t> noise{0xFF, 0xFB, 0x00, 0x01, 0x02, 0x03};
    EXPECT_FALSE(broken.toWav(noise, wav));
    EXPECT_FALSE(broken.problem.empty());
}

TEST(SkinDraft, PosesOfDifferentLengthsShareOneInterval)
{
    SkinDraft draft;
    const SkinDraft::DraftState& walk = draft.add("walk", {{0, 240}, {1, 80}, {2, 160}});
    // 80 is the longest interval that divides 240, 80 and 160 evenly. Each pose is then repeated
    // to fill its own time: 3, 1 and 2 frames, in the order given.
    EXPECT_EQ(walk.interval, 80);
    EXPECT_EQ(walk.frames, (std::vector<int>{0, 0, 0, 1, 2, 2}));

    // A landing plays once and then holds the standing picture for the rest
    // of a behaviour's time, since Nalvu loops every State.
    const SkinDraft::DraftState& flop = draft.add("flop", {{5, 160}, {6, 160}}, 0, 0, 9);
    EXPECT_EQ(flop.frames[0], 5);
    EXPECT_EQ(flop.frames[1], 6);
    EXPECT_GE(static_cast<int>(flop.frames.size()) * flop.interval, SkinDraft::HOLD_MS);
    // Together with the line above this pins the frame count: the loop lasts at least HOLD_MS, and
    // with one frame fewer it would be too short.
    EXPECT_LT((static_cast<int>(flop.frames.size()) - 1) * flop.interval, SkinDraft::HOLD_MS);
    EXPECT_EQ(flop.frames.back(), 9);

    const SkinDraft::DraftState& right = draft.addMirror(draft.add("left", {{1, 100}}, -3), "right");
    EXPECT_TRUE(right.mirrored);
    // Mirroring turns the pictures round and also the sign of x, so that the pet still moves the
    // way it faces.
    EXPECT_EQ(right.x, 3);
}

TEST(SkinDraft, ScalesToStandAboveTheScreensBottom)
{
    // Falling in steps of 10, a pet can stop up to 9 px below the ground line, which leaves 141 of
    // the 150 px, so 140 still fits. If the constant changes, the table below has to be worked out
    // again.
    static_assert(SkinDraft::MAX_FRAME_HEIGHT == 140, "cases worked out for a ground 150 px up and drops of 10");
    const struct {
        int height;
        double scale;
    } cases[] = {
        {128, 1.0}, {140, 1.0}, {70, 2.0}, {48, 2.0}, {40, 3.0}, {20, 7.0}, {280, 0.5}, {141, 140.0 / 141},
    };
    for (const auto& c : cases) {
        // Small pictures grow by whole factors only: 140 / 48 is 2.9 and gives 2, 140 / 40 is 3.5
        // and gives 3. Pictures that are too tall shrink by the exact fraction, so 280 gives 0.5.
        EXPECT_DOUBLE_EQ(SkinDraft::autoScale(c.height), c.scale) << c.height;
    }
}

TEST(PetImport, SkinNamesAreValidAndNeverBuiltIn)
{
    // A run of unusable characters becomes a single "_", as "/../" does in "a/../b", and so does a
    // byte that is not valid UTF-8. A name with nothing usable in it becomes "Pet". The test for
    // built-in names ignores case, so "chibi" gets the "-2" as well.
    const struct {
        const char* wanted;
        const char* name;
    } cases[] = {
        {"Pikku Otus", "Pikku_Otus"},
        {"a/../b", "a_b"},
        {"Chibi", "Chibi-2"},
        {"chibi", "chibi-2"},
        {"", "Pet"},
        {"...", "Pet"},
        {"M\xC3\xB6rk\xC3\xB6", "M\xC3\xB6rk\xC3\xB6"},
        {"bad\xFFname", "bad_name"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(PetImport::skinNameOf(c.wanted), c.name) << c.wanted;
    }
}

// A pose of the test set: a block of body with a head on its left (the set
// faces left) in a colour of its own, standing on the bottom row.
SdlSurfacePtr drawPose(int number)
{
    SdlSurfacePtr frame(SDL_CreateSurface(64, 64, SDL_PIXELFORMAT_RGBA32));
    const SDL_PixelFormatDetails* format = SDL_GetPixelFormatDetails(frame->format);
    SDL_FillSurfaceRect(frame.get(), nullptr, SDL_MapRGBA(format, nullptr, 0, 0, 0, 0));
    // For the 46 poses this runs from 44 to 224, so it fits a Uint8, tells the poses apart and
    // never meets the head's red of 250, by which headOnLeft finds the head.
    const Uint8 shade = static_cast<Uint8>(40 + number * 4);
    // The body ends at row 30 + 34 = 64, the bottom edge of the frame. The head below covers
    // columns 10 to 21, wholly left of the middle at 32, and a mirrored copy has it wholly on the
    // right.
    const SDL_Rect body{20, 30, 30, 34};
    const SDL_Rect head{10, 24, 12, 12};
    SDL_FillSurfaceRect(frame.get(), &body, SDL_MapRGBA(format, nullptr, shade, 90, 200, 255));
    SDL_FillSurfaceRect(frame.get(), &head, SDL_MapRGBA(format, nullptr, 250, 200, 40, 255));
    return frame;
}

// Whether the head (the yellow block) is on the frame's left half.
bool headOnLeft(SDL_Surface* frame)
{
    int left = 0;
    int right = 0;
    for (int y = 0; y < frame->h; ++y) {
        for (int x = 0; x < frame->w; ++x) {
            Uint8 r = 0, g = 0, b = 0, a = 0;
            SDL_ReadSurfacePixel(frame, x, y, &r, &g, &b, &a);
            // An exact match is enough: pixels blended at the head's edge are passed over, and the
            // unblended ones inside it decide.
            if (a > 0 && r == 250 && g == 200 && b == 40) {
                (x < frame->w / 2 ? left : right) += 1;
            }
        }
    }
    // A frame without any head would otherwise return false and pass for one that faces right.
    EXPECT_GT(left + right, 0);
    return left > right;
}

TEST(PetImport, ImportedSetFallsLandsAndWalksBothWaysFacingItsWay)
{
    // Must come first, because the set, the imported skin and the Pet's own reading all use paths
    // relative to the working folder.
    TempWorkDir folder;
    for (int n = 1; n <= 46; ++n) {
        std::filesystem::create_directories("Otus");
        ASSERT_TRUE(IMG_SavePNG(drawPose(n).get(), ("Otus/shime" + std::to_string(n) + ".png").c_str()));
    }
    PetImport import;
    import.source = "Otus";
    import.dest = "skin";
    std::ostringstream out, err;
    ASSERT_EQ(import.run(out, err), PetImport::DONE) << err.str();
    EXPECT_NE(out.str().find("imported Otus: skin/Otus.nvk and skin/Otus/"), std::string::npos) << out.str();

    Pet pet("Otus");
    ASSERT_NE(pet.current, nullptr);
    // A new Pet starts by falling, so the test need not bring it into that State.
    ASSERT_EQ(pet.current->name, "drop");
    pet.screenWidth = 1920;
    pet.screenHeight = 1080;
    pet.x = 900;
    pet.y = 200;
    const int32_t ground = pet.screenHeight - Pet::GROUND_ABOVE_BOTTOM;
    uint64_t now = 0;
    // The clock is moved by hand, one step period a pass, so nothing waits for real time. The
    // limit of 400 ends the loop for a pet that never lands, and the check for "flop" then reports
    // it.
    for (int i = 0; i < 400 && pet.current->name == "drop"; ++i) {
        now += Pet::STEP_PERIOD;
        pet.update(now, false);
    }
    ASSERT_EQ(pet.current->name, "flop");
    EXPECT_GE(pet.y, ground);
    // The pet moves in whole steps and may pass the ground line, but by less than one step.
    EXPECT_LT(pet.y, ground + SkinDraft::DROP_STEP);
    // The whole pet stands above the screen's bottom.
    ASSERT_NE(pet.currentFrame(), nullptr);
    EXPECT_LE(pet.y + pet.currentFrame()->h, pet.screenHeight);
    const int32_t landed = pet.y;

    for (const char* name : {"walk_left", "walk_right", "fast_left", "fast_right"}) {
        SCOPED_TRACE(name);
        State* state = nullptr;
        for (const auto& s : pet.states) {
            // Keeps the earlier match when the name differs, so the last State of that name is
            // taken.
            state = s->name == name ? s.get() : state;
        }
        ASSERT_NE(state, nullptr);
        pet.x = 900;
        // Enters the State directly instead of waiting for the pet to choose it; moveStep then
        // moves it without the clock.
        pet.enterState(state);
        for (int i = 0; i < 40; ++i) {
            pet.moveStep();
        }
        const bool left = std::string(name).find("left") != std::string::npos;
        EXPECT_EQ(pet.x < 900, left);
        // Walking must stay level: a State with a y other than 0 would leave the height reached by
        // the fall.
        EXPECT_EQ(pet.y, landed);
        for (const SdlSurfacePtr& frame : state->frames) {
            ASSERT_NE(frame, nullptr);
            EXPECT_EQ(headOnLeft(frame.get()), left) << "the pet faces the way it goes";
        }
    }
}

} // namespace
