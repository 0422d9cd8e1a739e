/*
 * Compares a checkbox's two surfaces, empty and ticked, with a 12 x 12 letter map and then drives
 * the box with mouse events. The drawing tests read both surfaces straight after construction,
 * without any press. The click test follows a press and its release through to the callback, the
 * checked state and the surface that getSurface() hands out.
 */
#include "UiTestSupport.h"

#include "ui/Checkbox.h"

#include <gtest/gtest.h>

namespace {

// One string per pixel row, read as BOX_12[y][x]: BOX_12[5][9] is 'X', so the tick's topmost pixel
// is at x = 9, y = 5.
const std::vector<std::string> BOX_12 = {"DDDDDDDDDDDL", "DddddddddddL", "DdwwwwwwwwwL", "DdwwwwwwwwwL",
                                         "DdwwwwwwwXwL", "DdwXwwwwXXwL", "DdwXXwwXXXwL", "DdwXXXXXXwwL",
                                         "DdwwXXXXwwwL", "DdwwwXXwwwwL", "DdwwwwwwwwwL", "LLLLLLLLLLLL"};

// columns may be at most 12, the length of a map row; a smaller value compares only the left part
// of the box.
void expectBox(SDL_Surface* s, bool tickBlack, int columns)
{
    for (int y = 0; y < 12; ++y) {
        for (int x = 0; x < columns; ++x) {
            Rgba want{};
            switch (BOX_12[y][x]) {
            case 'D': want = {128, 128, 128, 255}; break;
            case 'd': want = {64, 64, 64, 255}; break;
            case 'L': want = {212, 208, 200, 255}; break;
            case 'w': want = {255, 255, 255, 255}; break;
            // The only letter that depends on the state: without the tick these pixels are as
            // white as those around them.
            case 'X': want = tickBlack ? Rgba{0, 0, 0, 255} : Rgba{255, 255, 255, 255}; break;
            }
            EXPECT_EQ(pixelAt(s, x, y), want) << "at " << x << "," << y << (tickBlack ? " ticked" : " empty");
        }
    }
}

TEST(Checkbox, TwelvePixelBoxWithAndWithoutTick)
{
    Checkbox box("Pysy p\xC3\xA4\xC3\xA4llimm\xC3\xA4isen\xC3\xA4", 0, SDL_Rect{16, 24, 200, 12});
    expectBox(box.normalSurface.get(), false, 12);
    expectBox(box.pressedSurface.get(), true, 12);
    EXPECT_EQ(box.getSurface(), box.normalSurface.get());
    EXPECT_TRUE(box.toggle);
}

TEST(Checkbox, RightOfTheBoxIsTransparentUntilTheLabelAtTwenty)
{
    Checkbox box("Juokse", 0, SDL_Rect{0, 0, 200, 12});
    for (SDL_Surface* s : {box.normalSurface.get(), box.pressedSurface.get()}) {
        int firstInk = -1;
        // The break below leaves only the inner loop, so the firstInk test here is what ends the
        // scan. With no ink at all firstInk stays -1 and fails the first check.
        for (int x = 12; x < 200 && firstInk < 0; ++x) {
            for (int y = 0; y < 12; ++y) {
                if (pixelAt(s, x, y).a != 0) {
                    firstInk = x;
                    break;
                }
            }
        }
        EXPECT_GE(firstInk, 20);
        EXPECT_LE(firstInk, 22); // the first glyph's own side bearing
        EXPECT_GT(countDark(s, 20, 0, 180, 12), 10);
    }
}

TEST(Checkbox, NarrowerThanHighShowsOnlyTheColumnsThatFit)
{
    OutputCapture quiet;
    LogCapture log;
    Checkbox box("", 0, SDL_Rect{0, 0, 7, 12});
    ASSERT_EQ(box.pressedSurface->w, 7);
    expectBox(box.pressedSurface.get(), true, 7);
}

struct Clicks {
    std::vector<bool> seen;
    // Static, because the checkbox takes a plain function and a data pointer; d must be the Clicks
    // object given to setOnClick.
    static void click(void* d, Button* b) { static_cast<Clicks*>(d)->seen.push_back(b->isChecked()); }
};

TEST(Checkbox, ClickOnTheLabelTogglesAndSetCheckedNotifiesNobody)
{
    Clicks clicks;
    Checkbox box("Juokse", 0, SDL_Rect{16, 72, 200, 12});
    box.setOnClick(&Clicks::click, &clicks);

    // The rectangle spans x 16 to 215, so 150 is 134 pixels in, far right of the 12-pixel box.
    box.mouseDown(150, 78);
    EXPECT_EQ(box.getSurface(), box.pressedSurface.get()); // held: tick shown
    box.mouseUp(150, 78);
    EXPECT_TRUE(box.isChecked());
    EXPECT_EQ(box.getSurface(), box.pressedSurface.get());

    box.mouseDown(20, 78);
    box.mouseUp(20, 78);
    EXPECT_FALSE(box.isChecked());
    EXPECT_EQ(box.getSurface(), box.normalSurface.get());
    EXPECT_EQ(clicks.seen, (std::vector<bool>{true, false})); // each click sees the new state

    box.mouseDown(20, 78);
    box.mouseUp(20, 500); // released outside: back to where it started
    EXPECT_FALSE(box.isChecked());
    EXPECT_EQ(box.getSurface(), box.normalSurface.get());

    box.setChecked(true);
    EXPECT_TRUE(box.isChecked());
    EXPECT_EQ(box.getSurface(), box.pressedSurface.get());
    // Still two: neither the cancelled press nor setChecked ran the callback.
    EXPECT_EQ(clicks.seen.size(), 2u);
}

} // namespace
