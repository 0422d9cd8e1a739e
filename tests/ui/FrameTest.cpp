/*
 * Checks a frame that composes its children onto a white surface and hands them mouse events in
 * its own coordinates. Recording children serve both purposes: their pixels encode their own x and
 * y in red and green, which shows what part of a child was drawn, and their log shows what they
 * were told. The frame's surface persists between getSurface() calls, which the last test depends
 * on.
 */
#include "UiTestSupport.h"

#include "ui/Frame.h"

#include <gtest/gtest.h>

namespace {

TEST(Frame, EmptyFrameIsOpaqueWhite)
{
    Frame frame(SDL_Rect{3, 4, 20, 10});
    SDL_Surface* s = frame.getSurface();
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->format, SDL_PIXELFORMAT_ABGR8888);
    for (int y = 0; y < 10; ++y) {
        for (int x = 0; x < 20; ++x) {
            ASSERT_EQ(pixelAt(s, x, y), (Rgba{255, 255, 255, 255}));
        }
    }
}

TEST(Frame, ChildrenAboveOrLeftOfTheOriginAreClipped)
{
    std::vector<std::string> log;
    struct Case {
        SDL_Rect childRect;
        int frameX, frameY;
        Rgba shows;
    };
    // The expected red and green are the frame position minus the child's: in the third case 2 + 5
    // = 7 and 3 + 30 = 33. The fourth case has no negative offset, so the child's own (0, 0)
    // appears at (4, 6).
    for (const Case c : {Case{{0, -30, 40, 60}, 10, 0, {10, 30, 7, 255}}, // child row 30 at the top
                         Case{{-5, 0, 40, 60}, 0, 10, {5, 10, 7, 255}},   // child column 5 at the left
                         Case{{-5, -30, 40, 60}, 2, 3, {7, 33, 7, 255}}, Case{{4, 6, 40, 60}, 4, 6, {0, 0, 7, 255}}}) {
        // A new frame per case, since pixels from an earlier compose would otherwise remain.
        Frame frame(SDL_Rect{0, 0, 25, 25});
        frame.addChild(std::make_unique<RecordingItem>("c", c.childRect, &log));
        EXPECT_EQ(pixelAt(frame.getSurface(), c.frameX, c.frameY), c.shows);
    }
}

TEST(Frame, PassesTranslatedEventsOnAndTakesNoPressItself)
{
    std::vector<std::string> log;
    Frame frame(SDL_Rect{10, 20, 50, 50});
    frame.addChild(std::make_unique<RecordingItem>("a", SDL_Rect{0, 0, 10, 10}, &log, true));
    frame.addChild(std::make_unique<RecordingItem>("b", SDL_Rect{30, 30, 10, 10}, &log, true));
    // The frame's origin is subtracted, giving (5, 5). That point is outside "b", which is told
    // all the same.
    EXPECT_FALSE(frame.mouseDown(15, 25));
    frame.mouseUp(15, 25);
    frame.mouseMove(0, 0);
    // These two button events are missing from the expected log: the frame does not pass them on.
    frame.mouseButtonDown(15, 25, 1);
    frame.mouseButtonUp(15, 25, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"a down 5,5", "b down 5,5", "a up 5,5", "b up 5,5", "a move -10,-20",
                                             "b move -10,-20"}));
    EXPECT_EQ(frame.child(1)->getKey(), "");
    EXPECT_EQ(frame.child(2), nullptr);
    EXPECT_EQ(frame.child(-1), nullptr);
}

TEST(Frame, WhereNoChildPaintsTheOldPixelsStay)
{
    std::vector<std::string> log;
    Frame frame(SDL_Rect{0, 0, 20, 20});
    // The frame owns the child; the returned pointer serves to move it later and is valid only
    // while the frame keeps it.
    RecordingItem* child = frame.addChild(std::make_unique<RecordingItem>("c", SDL_Rect{0, 0, 5, 5}, &log));
    // This first compose has to happen before the move, as it paints the pixels expected to stay
    // behind.
    frame.getSurface();
    child->rect.x = 10;
    SDL_Surface* s = frame.getSurface();
    EXPECT_EQ(pixelAt(s, 2, 2), (Rgba{2, 2, 7, 255})); // left over from the first compose
    EXPECT_EQ(pixelAt(s, 12, 2), (Rgba{2, 2, 7, 255}));
    // Neither child position covered this point, so it keeps the initial white.
    EXPECT_EQ(pixelAt(s, 17, 17), (Rgba{255, 255, 255, 255}));
}

} // namespace
