/*
 * Checks Scrollbar through its public fields and mouse calls: how a value turns into a thumb
 * position, how a drag turns back into a value, and what gets drawn. The expected numbers share
 * one model: the thumb travels the bar's length minus 18 pixels, and both conversions round down.
 * A drag is a press that stores an offset, moves that set the value from pointer minus offset, and
 * a release that applies its own position before tracking ends. Counter stands in for the change
 * listener.
 */
#include "UiTestSupport.h"

#include "ui/Scrollbar.h"

#include <gtest/gtest.h>

#include <climits>

namespace {

struct Counter {
    int calls = 0;
    static void changed(void* d) { ++static_cast<Counter*>(d)->calls; }
};

// Black rows of a vertical bar's middle column, between the outline rows.
std::vector<int> blackRows(Scrollbar& bar)
{
    // The loop leaves out the first and last row because the outline is black too and would be
    // counted as thumb.
    std::vector<int> rows;
    for (int y = 1; y < bar.rect.h - 1; ++y) {
        if (pixelAt(bar.getSurface(), bar.rect.w / 2, y) == (Rgba{0, 0, 0, 255})) {
            rows.push_back(y);
        }
    }
    return rows;
}

std::vector<int> range(int from, int to)
{
    std::vector<int> r;
    for (int i = from; i <= to; ++i) {
        r.push_back(i);
    }
    return r;
}

TEST(Scrollbar, ThumbCoversSeventeenPixelsFromItsPosition)
{
    struct Case {
        int value;
        int thumb;
        std::vector<int> rows;
    };
    // A length of 200 leaves 182 pixels of travel, so value 50 gives 50 * 182 / 100 = 91. The
    // thumb fills the 17 rows after its position; at 182 these are 183 to 199, and blackRows
    // leaves out row 199.
    for (const Case& c : {Case{0, 0, range(1, 17)}, Case{50, 91, range(92, 108)}, Case{100, 182, range(183, 198)}}) {
        Scrollbar bar(0, 100, c.value, SDL_Rect{0, 0, 18, 200});
        EXPECT_TRUE(bar.vertical);
        EXPECT_EQ(bar.thumbPosition(), c.thumb);
        EXPECT_EQ(blackRows(bar), c.rows) << c.value; // at the maximum the last one is the outline
    }
}

TEST(Scrollbar, OutlineAndTrack)
{
    // The value 100 puts the thumb at the bottom, from row 183 on, so that row 100 shows bare
    // track.
    Scrollbar bar(0, 100, 100, SDL_Rect{0, 0, 18, 200});
    SDL_Surface* s = bar.getSurface();
    for (int y = 0; y < 200; ++y) {
        EXPECT_EQ(pixelAt(s, 0, y), (Rgba{0, 0, 0, 255}));
        EXPECT_EQ(pixelAt(s, 17, y), (Rgba{0, 0, 0, 255}));
    }
    EXPECT_EQ(pixelAt(s, 5, 0), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(pixelAt(s, 5, 199), (Rgba{0, 0, 0, 255}));
    EXPECT_EQ(pixelAt(s, 5, 100), (Rgba{255, 255, 255, 255}));
}

TEST(Scrollbar, ThumbFollowsThePointersDisplacement)
{
    Counter counter;
    Scrollbar bar(0, 100, 0, SDL_Rect{50, 10, 18, 200});
    bar.setOnChange(&Counter::changed, &counter);

    EXPECT_TRUE(bar.mouseDown(59, 150)); // far from the thumb
    // The bar starts at y = 10, yet the offset is the full 150: pointer and offset share the same
    // outer coordinates, and the bar's origin cancels out when they are subtracted.
    EXPECT_EQ(bar.trackOffset, 150);
    EXPECT_EQ(bar.value(), 0); // the thumb does not jump
    EXPECT_EQ(counter.calls, 0);

    bar.mouseMove(59, 241); // 91 pixels down: half way
    EXPECT_EQ(bar.value(), 50);
    EXPECT_EQ(bar.thumbPosition(), 91);
    EXPECT_EQ(counter.calls, 1);
    EXPECT_EQ(blackRows(bar), range(92, 108));

    // Far overshoots are clamped to the ends of the travel. The offset from the press stays as it
    // was, so the release at 241 still means 241 - 150 = 91.
    bar.mouseMove(59, 100000);
    EXPECT_EQ(bar.value(), 100);
    bar.mouseMove(59, -100000);
    EXPECT_EQ(bar.value(), 0);

    // The release sets the value itself, from 0 back to 50, which accounts for the fourth call.
    bar.mouseUp(59, 241);
    EXPECT_EQ(bar.value(), 50);
    EXPECT_EQ(counter.calls, 4);
    EXPECT_FALSE(bar.tracking);

    bar.mouseMove(59, 300); // not tracking any more
    bar.mouseUp(59, 300);
    EXPECT_EQ(bar.value(), 50);
    EXPECT_EQ(counter.calls, 4);
}

TEST(Scrollbar, PressAndReleaseInPlaceCanRoundTheValueDown)
{
    Counter counter;
    Scrollbar bar(0, 100, 1, SDL_Rect{0, 0, 18, 200});
    bar.setOnChange(&Counter::changed, &counter);
    // 1 * 182 / 100 = 1.82 is cut to position 1, and on release 1 * 100 / 182 = 0.55 is cut to
    // value 0, which counts as a change.
    EXPECT_EQ(bar.thumbPosition(), 1);
    bar.mouseDown(9, 50);
    bar.mouseUp(9, 50);
    EXPECT_EQ(bar.value(), 0);
    EXPECT_EQ(counter.calls, 1);
}

TEST(Scrollbar, StrictHitTestAndSquareBarRunsAlongX)
{
    Scrollbar bar(0, 10, 0, SDL_Rect{0, 0, 40, 40});
    EXPECT_FALSE(bar.vertical);
    // Points on the left or top edge miss the bar, while 39, the last pixel inside, hits.
    EXPECT_FALSE(bar.mouseDown(0, 20));
    EXPECT_FALSE(bar.mouseDown(20, 0));
    EXPECT_TRUE(bar.mouseDown(39, 39));
    EXPECT_EQ(bar.trackOffset, 39); // along x
    bar.mouseUp(50, 39);            // 11 pixels right, of a 22-pixel travel
    EXPECT_EQ(bar.value(), 5);
}

TEST(Scrollbar, LongRangesDoNotOverflow)
{
    // 182 * 2000000000 is far beyond a 32-bit int, so the scaling has to be done in a wider type.
    Scrollbar bar(0, 2000000000, 1000000000, SDL_Rect{0, 0, 18, 200});
    EXPECT_EQ(bar.thumbPosition(), 91);
    bar.setFromPosition(182);
    EXPECT_EQ(bar.value(), 2000000000);
    bar.setFromPosition(91);
    EXPECT_EQ(bar.value(), 1000000000);

    // Here even the span, INT_MAX - INT_MIN = 4294967295, does not fit an int.
    Scrollbar wide(INT_MIN, INT_MAX, 0, SDL_Rect{0, 0, 18, 200});
    EXPECT_EQ(wide.thumbPosition(), 91);
    wide.setFromPosition(182);
    EXPECT_EQ(wide.value(), INT_MAX);
}

TEST(Scrollbar, EmptyRangeOrTooShortBarKeepsTheThumbAtTheStart)
{
    Counter counter;
    // With the minimum at 5, these maxima give spans of 0, -5 and -15; none may lead to a division
    // by zero or a moved value.
    for (const int maximum : {5, 0, -10}) {
        Scrollbar bar(5, maximum, 5, SDL_Rect{0, 0, 18, 200});
        EXPECT_EQ(bar.thumbPosition(), 0);
        bar.setOnChange(&Counter::changed, &counter);
        bar.mouseDown(9, 50);
        bar.mouseUp(9, 120);
        EXPECT_EQ(bar.value(), 5);
        EXPECT_EQ(blackRows(bar), range(1, 17));
    }
    // Length 18 leaves no travel and length 10 a negative one. The width is 8 so that even the
    // shorter bar is taller than wide and stays vertical.
    for (const int length : {18, 10}) {
        Scrollbar bar(0, 100, 40, SDL_Rect{0, 0, 8, length});
        EXPECT_EQ(bar.thumbPosition(), 0);
        bar.mouseDown(4, 5);
        bar.mouseUp(4, 9);
        EXPECT_EQ(bar.value(), 40); // nowhere to move: the value stays
    }
}

} // namespace
