/*
 * Checks a drop-down box in its closed state, its selection rules and the opening of its pop-up.
 * Pixel tests read the box's surface for frame, separator, arrow and text. Selection runs through
 * a callback that inspects the surface while the change is under way, which fixes the order of
 * notifying and redrawing. A press and release inside the box add a pop-up to a vector the test
 * owns, and the tests then examine that pop-up's size and scroll bar.
 */
#include "UiTestSupport.h"

#include "ui/DlgDropDownList.h"
#include "ui/DropDownList.h"
#include "ui/Scrollbar.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

struct Popups {
    std::vector<std::unique_ptr<Dialog>> list;
};

// Records each notification along with whether the box had already been redrawn. Set watched
// before the first change, since the callback reads from it; it is taken once, so the test relies
// on redrawing into the same surface.
struct Changes {
    std::vector<std::string> seen;
    SDL_Surface* watched = nullptr;
    static void changed(void* d, DropDownList* list)
    {
        // The test paints pixel (100, 1) red beforehand and a redraw turns it white again, so
        // white here would mean the redraw came first.
        Changes* self = static_cast<Changes*>(d);
        // what the callback sees: the new selection, the old picture
        const bool repainted = pixelAt(self->watched, 100, 1) == (Rgba{255, 255, 255, 255});
        self->seen.push_back(list->selectedName() + (repainted ? " drawn" : ""));
    }
};

TEST(DropDownList, FrameSeparatorAndArrowOfTheMenusBox)
{
    // The pop-up vector may be null here because the box is only drawn, not opened.
    DropDownList box({"Tavallinen"}, nullptr, SDL_Rect{16, 104, 200, 25});
    SDL_Surface* s = box.getSurface();
    ASSERT_EQ(s->w, 200);
    const Rgba black{0, 0, 0, 255}, white{255, 255, 255, 255};
    for (int y = 0; y < 25; ++y) {
        EXPECT_EQ(pixelAt(s, 0, y), black);
        EXPECT_EQ(pixelAt(s, 182, y), black); // separator, 18 from the right
        EXPECT_EQ(pixelAt(s, 199, y), black);
    }
    // The arrow cell holds exactly the four arrow rows.
    const int from[4] = {187, 188, 189, 190}, to[4] = {194, 193, 192, 191};
    for (int y = 1; y < 24; ++y) {
        for (int x = 183; x < 199; ++x) {
            // Arrow row k runs from 187 + k to 194 - k, so the rows at y = 10 to 13 are 8, 6, 4
            // and 2 pixels wide.
            const int k = y - 10;
            const bool arrow = k >= 0 && k < 4 && x >= from[k] && x <= to[k];
            EXPECT_EQ(pixelAt(s, x, y), arrow ? black : white) << x << "," << y;
        }
    }
    EXPECT_GT(countDark(s, 8, 1, 170, 23), 20); // the selected text
    // The text starts at x = 8; columns 1 to 7 stay blank.
    EXPECT_EQ(countDark(s, 1, 1, 7, 23), 0);
}

TEST(DropDownList, SelectByNameIsExactAndNotifiesBeforeRedrawing)
{
    Changes changes;
    DropDownList box({"Tavallinen", "Alppisusi", "Chibi"}, nullptr, SDL_Rect{0, 0, 200, 25});
    changes.watched = box.getSurface();
    box.setOnChange(&Changes::changed, &changes);
    const auto mark = [&] { SDL_WriteSurfacePixel(box.getSurface(), 100, 1, 255, 0, 0, 255); };

    mark();
    EXPECT_FALSE(box.selectByName("chibi")); // case matters
    EXPECT_FALSE(box.selectByName("Chib"));
    EXPECT_FALSE(box.selectByName("Chibi ")); // whole entry only
    EXPECT_TRUE(changes.seen.empty());
    EXPECT_EQ(pixelAt(box.getSurface(), 100, 1), (Rgba{255, 0, 0, 255})); // not repainted
    EXPECT_EQ(box.selectedName(), "Tavallinen");

    EXPECT_TRUE(box.selectByName("Chibi"));
    EXPECT_EQ(box.selectedName(), "Chibi");
    EXPECT_EQ(pixelAt(box.getSurface(), 100, 1), (Rgba{255, 255, 255, 255})); // repainted after
    // Marked again because the redraw just checked has whitened the pixel; without this the next
    // callback would record " drawn".
    mark();
    EXPECT_TRUE(box.selectByName("Chibi")); // already selected: notified again
    mark();
    box.setSelected(0);
    // No entry ends in " drawn", so all three callbacks ran before the redraw, the one from
    // setSelected included.
    EXPECT_EQ(changes.seen, (std::vector<std::string>{"Chibi", "Chibi", "Tavallinen"}));
}

TEST(DropDownList, PressAndReleaseInsideOpensThePopupBelow)
{
    struct Case {
        int entries;
        int height;
        bool scrolls;
        int maximum;
    };
    // The height is 20 pixels per entry up to 200, and the scroll maximum is what does not fit: 11
    // entries need 220, leaving 20, and 15 need 300, leaving 100. Ten entries fit exactly and get
    // no scroll bar.
    for (const Case c :
         {Case{3, 60, false, 0}, Case{10, 200, false, 0}, Case{11, 200, true, 20}, Case{15, 200, true, 100}}) {
        Popups popups;
        DropDownList box(skinNames(c.entries), &popups.list, SDL_Rect{16, 104, 200, 25});
        EXPECT_EQ(box.getListHeight(), c.entries * 20);
        EXPECT_TRUE(box.mouseDown(100, 110));
        box.mouseUp(100, 110);
        EXPECT_FALSE(box.pressed);
        ASSERT_EQ(popups.list.size(), 1u);
        DlgDropDownList* popup = static_cast<DlgDropDownList*>(popups.list[0].get());
        EXPECT_EQ(popup->rect.x, 16);
        // Directly below the box: 104 + 25.
        EXPECT_EQ(popup->rect.y, 129);
        EXPECT_EQ(popup->rect.w, 200);
        EXPECT_EQ(popup->rect.h, c.height) << c.entries;
        EXPECT_EQ(popup->owner, &box);
        // ASSERT, because the block below dereferences the scroll bar.
        ASSERT_EQ(popup->scrollbar() != nullptr, c.scrolls) << c.entries;
        if (c.scrolls) {
            EXPECT_EQ(popup->scrollbar()->minimum, 0);
            EXPECT_EQ(popup->scrollbar()->maximum, c.maximum);
        }
    }
}

TEST(DropDownList, OpensOnlyAfterAPressAndAReleaseBothInside)
{
    Popups popups;
    DropDownList box(skinNames(3), &popups.list, SDL_Rect{16, 104, 200, 25});
    box.mouseDown(100, 110);
    box.mouseUp(100, 300); // released outside
    EXPECT_FALSE(box.pressed);
    // The release outside has already disarmed the box, so this one finds no press to complete.
    box.mouseUp(100, 110);                 // released inside without a press
    EXPECT_FALSE(box.mouseDown(16, 110));  // leftmost column
    EXPECT_FALSE(box.mouseDown(100, 104)); // top row
    box.mouseUp(100, 110);
    EXPECT_TRUE(popups.list.empty());
    // The last column and row, 16 + 199 and 104 + 24, are inside, although the first column and
    // row are not.
    EXPECT_TRUE(box.mouseDown(215, 128)); // right and bottom frame pixels arm it
}

TEST(DropDownList, SmallBoxesClipTheArrow)
{
    OutputCapture quiet;
    // A width of 10 would put the separator at column 10 - 18 = -8, and heights of 3 and 2 cannot
    // hold the four arrow rows, so drawing has to clip.
    for (const SDL_Rect r : {SDL_Rect{0, 0, 10, 25}, SDL_Rect{0, 0, 200, 3}, SDL_Rect{0, 0, 5, 2}}) {
        DropDownList box({"a"}, nullptr, r);
        ASSERT_NE(box.getSurface(), nullptr);
        EXPECT_EQ(pixelAt(box.getSurface(), 0, 0), (Rgba{0, 0, 0, 255}));
    }
    DropDownList narrow({"a"}, nullptr, SDL_Rect{0, 0, 10, 25});
    // the arrow's columns that fit: w - 13 + k .. w - 6 - k = up to column 4
    EXPECT_EQ(pixelAt(narrow.getSurface(), 4, 10), (Rgba{0, 0, 0, 255}));
}

TEST(DropDownList, NoEntriesShowsAnEmptyBoxAndNoName)
{
    Popups popups;
    OutputCapture out;
    DropDownList box({}, &popups.list, SDL_Rect{0, 0, 200, 25});
    // With no entry to show, no text rendering is attempted and so no failure is printed.
    EXPECT_EQ(out.text(), "");
    EXPECT_EQ(box.selectedName(), "");
    EXPECT_EQ(box.getListHeight(), 0);
    EXPECT_EQ(countDark(box.getSurface(), 1, 1, 180, 23), 0);
    // An empty name matches no entry here, even though selectedName() also returns an empty
    // string.
    EXPECT_FALSE(box.selectByName(""));
    box.mouseDown(50, 10);
    box.mouseUp(50, 10);
    // An empty list still opens a pop-up, so its drawing and a press on it must cope with having
    // no rows.
    ASSERT_EQ(popups.list.size(), 1u);
    popups.list[0]->render();
    popups.list[0]->mouseDown(0, 0);
    EXPECT_EQ(box.selectedName(), "");
}

TEST(DropDownList, SelectionOutsideTheEntriesShowsNoText)
{
    DropDownList box({"a", "b"}, nullptr, SDL_Rect{0, 0, 200, 25});
    // The index is not clamped to 0..1: an outside value simply leaves the box without a name or
    // text.
    box.setSelected(7);
    EXPECT_EQ(box.selectedName(), "");
    box.setSelected(-1);
    EXPECT_EQ(box.selectedName(), "");
    EXPECT_EQ(countDark(box.getSurface(), 1, 1, 180, 23), 0);
}

} // namespace
