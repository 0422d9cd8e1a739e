#include "UiTestSupport.h"

#include "ui/Listbox.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

struct Selections {
    int calls = 0;
    static void selected(void* d) { ++static_cast<Selections*>(d)->calls; }
};

TEST(Listbox, RowsOfTwentyInAFramedWhiteBox)
{
    OutputCapture out;
    Listbox list({"Tavallinen", "", "Chibi"}, 20, SDL_Rect{0, 0, 120, 60});
    EXPECT_NE(out.text(), ""); // the empty entry's render failure
    SDL_Surface* s = list.getSurface();
    ASSERT_EQ(s->h, 60);
    EXPECT_EQ(pixelAt(s, 0, 30), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(pixelAt(s, 119, 30), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(pixelAt(s, 60, 0), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(pixelAt(s, 60, 59), (Rgba{0, 0, 0, 255}));
    EXPECT_GT(countDark(s, 8, 1, 100, 19), 10);  // row 0 text from x = 8
    EXPECT_EQ(countDark(s, 1, 20, 118, 20), 0);  // row 1 failed to render: blank
    EXPECT_GT(countDark(s, 8, 40, 100, 19), 10); // row 2
    EXPECT_EQ(countDark(s, 1, 1, 7, 58), 0);     // nothing left of x = 8
}

TEST(Listbox, NoEntriesDrawsTheFrameAlone)
{
    Listbox list({}, 20, SDL_Rect{0, 0, 30, 20});
    EXPECT_EQ(countDark(list.getSurface(), 1, 1, 28, 18), 0);
    EXPECT_EQ(pixelAt(list.getSurface(), 0, 0), (Rgba{0, 0, 0, 255}));
}

TEST(Listbox, StrictHitTestAndRowFromTheListsOwnTop)
{
    Selections sel;
    Listbox list({"a", "b", "c"}, 20, SDL_Rect{10, 20, 100, 60});
    list.setOnSelect(&Selections::selected, &sel);
    struct Case {
        int x, y;
        bool taken;
        int row;
    };
    for (const Case c : {Case{10, 40, false, -1}, Case{50, 20, false, -1}, Case{109, 21, true, 0},
                         Case{50, 79, true, 2}, Case{50, 70, true, 2}, Case{50, 39, true, 0}, Case{50, 40, true, 1},
                         Case{110, 40, false, -1}, Case{50, 80, false, -1}}) {
        const int before = sel.calls;
        list.selected = -1;
        EXPECT_EQ(list.mouseDown(c.x, c.y), c.taken) << c.x << "," << c.y;
        EXPECT_EQ(list.getSelected(), c.row) << c.x << "," << c.y;
        EXPECT_EQ(sel.calls, before + (c.taken ? 1 : 0));
    }
}

TEST(Listbox, MovedUpInsideItsFrame)
{
    Listbox list({"a", "b", "c", "d"}, 20, SDL_Rect{0, -40, 100, 80});
    EXPECT_TRUE(list.mouseDown(50, 5));
    EXPECT_EQ(list.getSelected(), 2);
}

// Pixels that differ between two surfaces of the same size.
int differingPixels(SDL_Surface* a, SDL_Surface* b)
{
    int differing = 0;
    for (int y = 0; y < a->h; ++y) {
        for (int x = 0; x < a->w; ++x) {
            differing += pixelAt(a, x, y) != pixelAt(b, x, y) ? 1 : 0;
        }
    }
    return differing;
}

// However long the list, its surface is the window's size, and the window
// shows what a list of those rows alone shows: nothing from rows elsewhere
// drawn over them (tens of thousands of rows once wrapped onto the first).
TEST(Listbox, LongListDrawsOnlyItsWindow)
{
    constexpr int ROWS = 20000;
    std::vector<std::string> many;
    for (int i = 0; i < ROWS; ++i) {
        many.push_back("Koira" + std::to_string(i));
    }
    Listbox list(many, 20, SDL_Rect{0, 0, 182, 200});
    EXPECT_EQ(list.contentHeight(), ROWS * 20);
    for (const int top : {0, 65520, 65530, 200000, ROWS * 20 - 200, ROWS * 20}) {
        list.scrollTo(top);
        const int shown = std::min(top, ROWS * 20 - 200);
        EXPECT_EQ(list.scrollTop, shown);
        ASSERT_EQ(list.getSurface()->h, 200);

        const int start = std::max(0, shown / 20 - 1);
        const int end = std::min(ROWS, shown / 20 + 11);
        Listbox alone(std::vector<std::string>(many.begin() + start, many.begin() + end), 20, SDL_Rect{0, 0, 182, 200});
        alone.scrollTo(shown - start * 20);
        EXPECT_EQ(differingPixels(list.getSurface(), alone.getSurface()), 0) << "top " << top;
        EXPECT_GT(countDark(list.getSurface(), 8, 1, 100, 198), 100) << "top " << top;
    }
    // A press counts from the column's top, wherever the window is.
    list.scrollTo(65530);
    EXPECT_TRUE(list.mouseDown(50, 15));
    EXPECT_EQ(list.getSelected(), (65530 + 15) / 20);
}

TEST(Listbox, RowHeightZeroTakesNoPress)
{
    OutputCapture quiet;
    Listbox list({"a"}, 0, SDL_Rect{0, 0, 100, 20});
    EXPECT_FALSE(list.mouseDown(50, 10));
}

} // namespace
