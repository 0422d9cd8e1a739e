#include "UiTestSupport.h"

#include "ui/DlgDropDownList.h"
#include "ui/DropDownList.h"
#include "ui/Frame.h"
#include "ui/Listbox.h"
#include "ui/Scrollbar.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The menu's drop-down with `n` entries and its pop-up opened.
struct OpenPopup {
    std::vector<std::unique_ptr<Dialog>> popups;
    std::unique_ptr<DropDownList> box;
    DlgDropDownList* popup = nullptr;
    std::vector<int> notified;

    explicit OpenPopup(int n)
    {
        box = std::make_unique<DropDownList>(skinNames(n), &popups, SDL_Rect{16, 104, 200, 25});
        box->setOnChange(&OpenPopup::changed, this);
        box->mouseDown(100, 110);
        box->mouseUp(100, 110);
        popup = static_cast<DlgDropDownList*>(popups.at(0).get());
    }
    static void changed(void* d, DropDownList* list) { static_cast<OpenPopup*>(d)->notified.push_back(list->selected); }
};

TEST(DlgDropDownList, ShortListFillsTheWholeWidthWithoutScrollbar)
{
    OpenPopup open(3);
    DlgDropDownList* p = open.popup;
    ASSERT_EQ(p->items.size(), 1u);
    EXPECT_EQ(p->listbox()->rect.w, 200);
    EXPECT_EQ(p->listbox()->rect.h, 60);
    EXPECT_EQ(p->frame()->rect.h, 60);
    SDL_Surface* s = p->render();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->w, 200);
    EXPECT_EQ(s->h, 60);
    EXPECT_EQ(pixelAt(s, 0, 30), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(pixelAt(s, 199, 30), (Rgba{0, 0, 0, 255}));
    EXPECT_GT(countDark(s, 8, 41, 150, 18), 10); // row 2's text
    EXPECT_FALSE(p->isClosed());
}

TEST(DlgDropDownList, PressOnARowSelectsItAndCloses)
{
    OpenPopup open(3);
    open.popup->mouseDown(50, 25);
    EXPECT_TRUE(open.popup->isClosed());
    EXPECT_EQ(open.box->selectedName(), "Skini 1");
    EXPECT_EQ(open.notified, (std::vector<int>{1}));
}

TEST(DlgDropDownList, EdgePressesNeitherCloseNorSelect)
{
    OpenPopup open(15);
    // x = 0: the list's leftmost column; x = 200: the pop-up's right edge; the
    // scroll bar; all inside the pop-up, none on a row.
    for (const SDL_Point p : {SDL_Point{0, 50}, SDL_Point{200, 50}, SDL_Point{50, 0}, SDL_Point{190, 50}}) {
        open.popup->mouseDown(p.x, p.y);
        open.popup->mouseUp(p.x, p.y);
        EXPECT_FALSE(open.popup->isClosed()) << p.x << "," << p.y;
    }
    EXPECT_TRUE(open.notified.empty());
    open.popup->mouseDown(-1, 50);
    EXPECT_TRUE(open.popup->isClosed());
    EXPECT_TRUE(open.notified.empty());
}

TEST(DlgDropDownList, FifteenEntriesScrolledToTheEnd)
{
    OpenPopup open(15);
    DlgDropDownList* p = open.popup;
    Scrollbar* bar = p->scrollbar();
    ASSERT_NE(bar, nullptr);
    EXPECT_EQ(p->listbox()->rect.h, 200); // the window; its surface holds no more
    EXPECT_EQ(p->listbox()->getSurface()->h, 200);
    EXPECT_EQ(p->listbox()->contentHeight(), 300);
    EXPECT_EQ(p->listbox()->rect.w, 182);
    EXPECT_EQ(p->frame()->rect.h, 200);
    EXPECT_EQ(bar->rect.x, 182);
    EXPECT_EQ(bar->maximum, 100);

    // Drag the thumb from its top to the end of the bar.
    p->mouseDown(190, 10);
    p->mouseUp(190, 192);
    EXPECT_EQ(bar->value(), 100);
    EXPECT_EQ(p->listbox()->scrollTop, 100);
    EXPECT_FALSE(p->isClosed());

    // The last row (text at list y 280) fills the bottom of the pop-up.
    SDL_Surface* s = p->render();
    EXPECT_GT(countDark(s, 8, 181, 150, 18), 10);
    EXPECT_EQ(pixelAt(s, 50, 199), (Rgba{0, 0, 0, 255})); // the list's bottom frame line

    p->mouseDown(50, 5);
    EXPECT_TRUE(p->isClosed());
    EXPECT_EQ(open.box->selectedName(), "Skini 5");
}

TEST(DlgDropDownList, WheelScrollsThreeRowsANotchWithinTheList)
{
    OpenPopup open(15); // 300 pixels of rows in a 200-pixel window: 0 to 100
    DlgDropDownList* p = open.popup;
    struct Case {
        int steps; // positive: away from the user, up the list
        int top;
    };
    for (const Case c : {Case{-1, 60}, Case{-1, 100}, Case{-5, 100}, Case{1, 40}, Case{2, 0}, Case{1, 0},
                         Case{-1000000, 100}, Case{1000000, 0}}) {
        p->mouseWheel(50, 50, c.steps);
        EXPECT_EQ(p->scrollbar()->value(), c.top) << c.steps;
        EXPECT_EQ(p->listbox()->scrollTop, c.top) << c.steps;
    }
    EXPECT_FALSE(p->isClosed());
    EXPECT_TRUE(open.notified.empty());

    // The thumb follows, and a press then names the row under it.
    p->mouseWheel(50, 50, -1);
    EXPECT_EQ(p->scrollbar()->thumbPosition(), (200 - 18) * 60 / 100);
    p->mouseDown(50, 5);
    EXPECT_EQ(open.box->selectedName(), "Skini 3");

    OpenPopup shortList(3); // no scroll bar: nothing moves
    shortList.popup->mouseWheel(50, 30, -1);
    EXPECT_EQ(shortList.popup->listbox()->scrollTop, 0);
}

TEST(DlgDropDownList, ClosedPopupDestroysItsPartsAndTheNextOneWorks)
{
    OpenPopup open(12);
    DlgDropDownList* popup = open.popup;
    ASSERT_NE(popup->scrollbar(), nullptr);
    // Parts that say when they go: one beside the list in the frame, one
    // beside the frame and the bar.
    std::vector<std::string> gone;
    popup->frame()->addChild(std::make_unique<RecordingItem>("in the frame", SDL_Rect{0, 0, 1, 1}, &gone));
    popup->addItem(std::make_unique<RecordingItem>("in the pop-up", SDL_Rect{0, 0, 1, 1}, &gone));
    ASSERT_EQ(popup->items.size(), 3u);

    open.popups.clear();
    EXPECT_EQ(gone, (std::vector<std::string>{"in the frame destroyed", "in the pop-up destroyed"}));

    // The drop-down opens a fresh pop-up, whose rows select as before.
    open.box->mouseDown(100, 110);
    open.box->mouseUp(100, 110);
    ASSERT_EQ(open.popups.size(), 1u);
    DlgDropDownList* next = static_cast<DlgDropDownList*>(open.popups[0].get());
    ASSERT_NE(next->scrollbar(), nullptr);
    next->mouseDown(50, 45);
    EXPECT_TRUE(next->isClosed());
    EXPECT_EQ(open.box->selectedName(), "Skini 2");
    EXPECT_EQ(open.notified, (std::vector<int>{2}));
}

} // namespace
