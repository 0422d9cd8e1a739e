// The tray's own pop-up menu: what the pointer and the keys do to it, and the
// picture it draws of itself.

#include "app/TrayMenu.h"

#include <SDL3_ttf/SDL_ttf.h>
#include <gtest/gtest.h>

#include <vector>

namespace {

using Input = EmbeddedTray::Input;
using Kind = Input::Kind;
using Key = Input::Key;
using Outcome = TrayMenu::Outcome::Kind;

constexpr int ROW = TrayMenu::ROW_HEIGHT;
// The border is equally thick on all sides, so the tests use TOP as the left and right inset too.
constexpr int TOP = TrayMenu::BORDER;

// Only the middle entry is given the second and third values, which make it a check entry and set
// its tick. The tests rely on there being three rows, numbered 0 to 2.
TrayMenu threeRows(bool checked = false)
{
    return TrayMenu({{"Avaa valikko"}, {"Käynnistä kirjautuessa", true, checked}, {"Sulje Nalvu"}});
}

// The coordinates mean nothing for a key, so they are zero.
Input key(Key k)
{
    return {Kind::PopupKey, 0, 0, k};
}

Input at(Kind kind, int x, int y)
{
    return {kind, x, y};
}

// The middle of row `row`, in the menu's pixels.
int rowMiddle(int row)
{
    return TOP + row * ROW + ROW / 2;
}

// A lit row of -1 means that none is lit. Likewise `row` is -1 wherever the outcome is not a
// Choose, and is then not compared.
struct Case {
    const char* what;
    int litBefore;
    Input input;
    Outcome outcome;
    int row;      // of a Choose
    int litAfter; // the lit row after the input
};

TEST(TrayMenuTest, AnswersKeysAndThePointer)
{
    // The menu is at least MIN_WIDTH wide, so half of that is always over the rows.
    const int inside = TrayMenu::MIN_WIDTH / 2;
    // The first y past the bottom border: the top border, three rows and the bottom border take up
    // 0 to below - 1.
    const int below = TOP + 3 * ROW + TOP;
    // The keys wrap around: Down from row 2 lights 0, Up from row 0 or from no row lights 2. The
    // mouse chooses on release, even with no press before it; a press outside closes, but a
    // release outside does nothing and leaves the light alone. The press at x = MIN_WIDTH counts
    // as outside only while the menu is no wider than that, so longer labels in threeRows() could
    // upset this case.
    const std::vector<Case> cases = {
        {"Down lights the first row", -1, key(Key::Down), Outcome::Redraw, -1, 0},
        {"Down goes on to the next row", 0, key(Key::Down), Outcome::Redraw, -1, 1},
        {"Down from the last row lights the first", 2, key(Key::Down), Outcome::Redraw, -1, 0},
        {"Up lights the last row", -1, key(Key::Up), Outcome::Redraw, -1, 2},
        {"Up from the first row lights the last", 0, key(Key::Up), Outcome::Redraw, -1, 2},
        {"Return chooses the lit row", 1, key(Key::Choose), Outcome::Choose, 1, 1},
        {"Return with no lit row does nothing", -1, key(Key::Choose), Outcome::None, -1, -1},
        {"Escape closes", 1, key(Key::Close), Outcome::Close, -1, 1},
        {"another key does nothing", 1, key(Key::Other), Outcome::None, -1, 1},
        {"the pointer lights the row under it", -1, at(Kind::PopupMotion, inside, rowMiddle(2)), Outcome::Redraw, -1,
         2},
        {"the pointer on the lit row changes nothing", 2, at(Kind::PopupMotion, inside, rowMiddle(2)), Outcome::None,
         -1, 2},
        {"the pointer leaving puts the light out", 2, at(Kind::PopupMotion, inside, below + 5), Outcome::Redraw, -1,
         -1},
        {"the pointer on the border lights nothing", 0, at(Kind::PopupMotion, 1, rowMiddle(0)), Outcome::Redraw, -1,
         -1},
        {"a press on a row does not choose yet", -1, at(Kind::PopupPress, inside, rowMiddle(1)), Outcome::None, -1, -1},
        {"a press left of the menu closes", -1, at(Kind::PopupPress, -1, rowMiddle(1)), Outcome::Close, -1, -1},
        {"a press above the menu closes", -1, at(Kind::PopupPress, inside, -1), Outcome::Close, -1, -1},
        {"a press right of the menu closes", -1, at(Kind::PopupPress, TrayMenu::MIN_WIDTH, rowMiddle(0)),
         Outcome::Close, -1, -1},
        {"a press below the menu closes", -1, at(Kind::PopupPress, inside, below), Outcome::Close, -1, -1},
        {"a release on a row chooses it", -1, at(Kind::PopupRelease, inside, rowMiddle(0)), Outcome::Choose, 0, -1},
        {"a release outside chooses nothing", 1, at(Kind::PopupRelease, inside, below + 40), Outcome::None, -1, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        TrayMenu menu = threeRows();
        // Set directly, so that each case starts from its own lit row without depending on earlier
        // inputs.
        menu.lit = c.litBefore;
        const TrayMenu::Outcome outcome = menu.handle(c.input);
        EXPECT_EQ(outcome.kind, c.outcome);
        if (c.outcome == Outcome::Choose) {
            EXPECT_EQ(outcome.row, c.row);
        }
        EXPECT_EQ(menu.lit, c.litAfter);
    }
}

TEST(TrayMenuTest, AMenuWithoutRowsOnlyCloses)
{
    // With zero rows the wrap-around has nothing to wrap to, so Up and Down must leave `lit` at
    // -1. Even y = TOP, where a first row would begin, belongs to no row.
    TrayMenu menu({});
    EXPECT_EQ(menu.handle(key(Key::Down)).kind, Outcome::None);
    EXPECT_EQ(menu.handle(key(Key::Up)).kind, Outcome::None);
    EXPECT_EQ(menu.lit, -1);
    EXPECT_EQ(menu.handle(key(Key::Close)).kind, Outcome::Close);
    EXPECT_EQ(menu.rowAt(TrayMenu::MIN_WIDTH / 2, TOP), -1);
}

// Drawing the labels needs SDL_ttf running, so it is started before each picture test and shut
// down after it.
class TrayMenuPictureTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(TTF_Init()) << SDL_GetError(); }
    void TearDown() override { TTF_Quit(); }

    static SDL_Color pixel(SDL_Surface* s, int x, int y)
    {
        // A failed read leaves black here, which darkPixels() would count as dark, so rectangles
        // must stay inside the picture.
        SDL_Color c{};
        SDL_ReadSurfacePixel(s, x, y, &c.r, &c.g, &c.b, &c.a);
        return c;
    }

    // Pixels darker than the menu's light background within a rectangle.
    static int darkPixels(SDL_Surface* s, SDL_Rect r)
    {
        int dark = 0;
        for (int y = r.y; y < r.y + r.h; ++y) {
            for (int x = r.x; x < r.x + r.w; ++x) {
                const SDL_Color c = pixel(s, x, y);
                // Dark means that the three channels average below 100: a sum of 299 counts, 300
                // does not.
                dark += (c.r + c.g + c.b) < 3 * 100 ? 1 : 0;
            }
        }
        return dark;
    }
};

TEST_F(TrayMenuPictureTest, DrawsEveryLabelTheLitRowAndTheTick)
{
    for (const bool checked : {false, true}) {
        SCOPED_TRACE(checked ? "ticked" : "not ticked");
        TrayMenu menu = threeRows(checked);
        // The last row is lit so that row 0 can serve as the unlit comparison and the highlight
        // stays away from the check box in row 1.
        menu.lit = 2;
        const SdlSurfacePtr picture = menu.render();
        ASSERT_TRUE(picture);
        EXPECT_EQ(picture->h, menu.height());
        EXPECT_EQ(picture->w, menu.width);
        EXPECT_GE(menu.width, TrayMenu::MIN_WIDTH);

        // Labels start right of the column kept for check boxes, which every row has, with or
        // without a box.
        const int labelX = TOP + TrayMenu::BOX_COLUMN;
        for (int row = 0; row < 3; ++row) {
            SCOPED_TRACE(row);
            EXPECT_GT(darkPixels(picture.get(), {labelX, TOP + row * ROW, menu.width - labelX - TOP, ROW}), 20)
                << "the label should be drawn";
            // Opaque everywhere: the pop-up shows it as it is.
            EXPECT_EQ(pixel(picture.get(), labelX - 4, rowMiddle(row)).a, 255);
        }
        // Two pixels inside the left border, clear of the label and of where the box is drawn.
        const SDL_Color lit = pixel(picture.get(), TOP + 2, rowMiddle(2));
        const SDL_Color unlit = pixel(picture.get(), TOP + 2, rowMiddle(0));
        // Comparing blue minus red rather than brightness means a merely greyer row would not
        // pass: if the unlit row is neutral, its difference is 0 and the lit one must exceed 20.
        EXPECT_GT(lit.b - lit.r, unlit.b - unlit.r + 20) << "the lit row should stand out in blue";

        // Only the check entry has a box; the tick is inside it when ticked.
        const SDL_Rect box = {TOP, TOP + ROW, TrayMenu::BOX_COLUMN, ROW};
        // These 36 pixels lie within the box's outline, so they stay nearly free of dark ones
        // until a tick is drawn. The whole column must pass 30 in both rounds, which the outline
        // has to manage alone when unticked.
        const SDL_Rect inside = {box.x + 9, box.y + 9, 6, 6};
        EXPECT_GT(darkPixels(picture.get(), box), 30);
        EXPECT_EQ(darkPixels(picture.get(), inside) > 4, checked);
        EXPECT_EQ(darkPixels(picture.get(), {TOP, TOP, TrayMenu::BOX_COLUMN, ROW}), 0);
    }
}

} // namespace
