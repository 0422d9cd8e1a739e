// The contact sheet: one labelled cell per frame, the frame drawn in it.
#include "ContactSheet.h"
#include "skin/SkinFixtures.h"
#include "skin/SkinLoader.h"
#include "support/LogCapture.h"
#include "support/Pixels.h"
#include "support/TempFolder.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <SDL3_ttf/SDL_ttf.h>

namespace {

// Starts SDL_ttf for each test and stops it afterwards. The objects a test body declares, the
// ContactSheet among them, are destroyed before TearDown runs, so none of them outlives TTF_Quit.
class Sheet : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(TTF_Init()) << SDL_GetError(); }
    void TearDown() override { TTF_Quit(); }
};

bool darkPixelIn(SDL_Surface* sheet, const SDL_Rect& area)
{
    return countDark(sheet, area.x, area.y, area.w, area.h) > 0;
}

TEST_F(Sheet, OneLabelledCellPerFrameWithTheFrameInIt)
{
    LogCapture quiet;
    const LoadedSkin skin = SkinLoader("Chibi").load();
    ContactSheet contact;
    // Without a font there would be no labels, and the label checks below would fail for each cell
    // without naming the cause.
    ASSERT_TRUE(contact.hasFont()) << "DejaVuSans.ttf or FreeSans.ttf is needed for the labels";
    SdlSurfacePtr sheet = contact.draw(skin, "Chibi");
    ASSERT_NE(sheet, nullptr);
    // For a person to look at.
    IMG_SavePNG(sheet.get(), NALVU_BINARY_DIR "/nalvu-skin-sheet-chibi.png");

    EXPECT_EQ(contact.statesShown, 17u);
    // This has to be an ASSERT, since the loop below indexes the cells without a bounds check.
    ASSERT_EQ(contact.cells.size(), 76u);
    // Runs on across the States: the cells lie in one flat list, ordered by State and then by
    // frame.
    size_t next = 0;
    for (size_t i = 0; i < skin.states.size(); ++i) {
        const State& state = *skin.states[i];
        for (int32_t frame = 1; frame <= state.count; ++frame, ++next) {
            const ContactSheet::Cell& cell = contact.cells[next];
            SCOPED_TRACE(state.name + " frame " + std::to_string(frame));
            EXPECT_EQ(cell.state, i);
            EXPECT_EQ(cell.frame, frame);
            EXPECT_FALSE(cell.missing);
            // The number is written under the cell.
            ASSERT_GT(cell.label.w, 0);
            EXPECT_GE(cell.label.y, cell.area.y + cell.area.h);
            EXPECT_TRUE(darkPixelIn(sheet.get(), cell.label));
            // The frame sits at the cell's top-left corner: its opaque
            // pixels are there on the sheet.
            SDL_Surface* picture = state.frames[static_cast<size_t>(frame) - 1].get();
            // Frame numbers count from 1 and the vector from 0, hence the minus one. Only every
            // seventh pixel in each direction is compared, which is enough to notice a shifted,
            // scaled or wrong picture.
            int matched = 0, opaque = 0;
            for (int y = 0; y < picture->h; y += 7) {
                for (int x = 0; x < picture->w; x += 7) {
                    const Rgba frameColour = pixelAt(picture, x, y);
                    // A pixel that is not fully opaque takes on some of the sheet's background, so
                    // its colour there cannot be foretold.
                    if (frameColour.a != 255) {
                        continue;
                    }
                    ++opaque;
                    const Rgba shown = pixelAt(sheet.get(), cell.area.x + x, cell.area.y + y);
                    matched += shown.r == frameColour.r && shown.g == frameColour.g && shown.b == frameColour.b;
                }
            }
            // With no opaque sample the next check would compare 0 with 0 and pass.
            EXPECT_GT(opaque, 0);
            EXPECT_EQ(matched, opaque);
        }
    }
    // No two cells overlap.
    for (size_t a = 0; a < contact.cells.size(); ++a) {
        // Starting at a + 1 takes each pair once and never a cell with itself; 76 cells make 2850
        // pairs.
        for (size_t b = a + 1; b < contact.cells.size(); ++b) {
            EXPECT_FALSE(SDL_HasRectIntersection(&contact.cells[a].area, &contact.cells[b].area)) << a << " " << b;
        }
    }
}

TEST_F(Sheet, MissingFrameHasACellMarkedMissing)
{
    TempWorkDir folder;
    // The State asks for three frames, but 2.png is not written below.
    writeFile("skin/t.nvk", "name=stay\nimg_name=a\ncount=3\ninterval=100\nx=0\ny=0\n");
    writeFile("skin/t/a/1.png", fixture::rgbaPng(20, 10));
    writeFile("skin/t/a/3.png", fixture::rgbaPng(10, 20));
    LogCapture quiet;
    const LoadedSkin skin = SkinLoader("t").load();
    ContactSheet contact;
    SdlSurfacePtr sheet = contact.draw(skin, "t");
    ASSERT_NE(sheet, nullptr);
    ASSERT_EQ(contact.cells.size(), 3u);
    EXPECT_FALSE(contact.cells[0].missing);
    EXPECT_TRUE(contact.cells[1].missing);
    EXPECT_FALSE(contact.cells[2].missing);
    // The cells take the largest frame's size, so both frames fit.
    EXPECT_EQ(contact.cells[0].area.w, 32);
    // The frames are 20x10 and 10x20, so a cell that holds either needs 20x20; the expected cell
    // is larger than that.
    EXPECT_EQ(contact.cells[0].area.h, 32);
    EXPECT_EQ(pixelAt(sheet.get(), contact.cells[1].area.x + 1, contact.cells[1].area.y + 1).r, 200); // the red cross
}

} // namespace
