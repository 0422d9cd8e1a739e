// What one pass sends the window system for the companion: only what changed
// since the last pass (position, size, shape, picture).

#include "app/CompanionView.h"
#include "platform/Desktop.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <ostream>
#include <string>

namespace {

struct SentCase {
    const char* name;
    int frame; // 0: the frame shown last time, 1: another of the same size, 2: another of another size
    int x;
    int y;
    bool redraw;          // the window lost its pixels since
    bool invalidateShape; // a skin was loaded since
    bool position;        // expected requests
    bool size;
    bool shape;
    bool draw;
};

class CompanionViewSends : public ::testing::TestWithParam<SentCase> {
protected:
    void SetUp() override
    {
        frames[0] = SDL_CreateSurface(120, 112, SDL_PIXELFORMAT_ABGR8888);
        frames[1] = SDL_CreateSurface(120, 112, SDL_PIXELFORMAT_ABGR8888);
        frames[2] = SDL_CreateSurface(90, 64, SDL_PIXELFORMAT_ABGR8888);
        // As after a pass that showed frame 0 at (10, 20).
        view.placed = true;
        view.placedX = 10;
        view.placedY = 20;
        view.sizedW = 120;
        view.sizedH = 112;
        view.shapedFrame = frames[0];
        view.drawnFrame = frames[0];
    }

    void TearDown() override
    {
        for (SDL_Surface* frame : frames) {
            SDL_DestroySurface(frame);
        }
    }

    Desktop desktop; // not detected: no X server
    CompanionView view{nullptr, nullptr, desktop};
    SDL_Surface* frames[3] = {};
};

TEST_P(CompanionViewSends, OnlyWhatChanged)
{
    const SentCase& c = GetParam();
    if (c.redraw) {
        view.redraw();
    }
    if (c.invalidateShape) {
        view.invalidateShape();
    }
    const CompanionView::Requests sent = view.pending(frames[c.frame], c.x, c.y, 0);
    EXPECT_EQ(sent.position, c.position);
    EXPECT_EQ(sent.size, c.size);
    EXPECT_EQ(sent.shape, c.shape);
    EXPECT_EQ(sent.draw, c.draw);
}

void PrintTo(const SentCase& c, std::ostream* os)
{
    *os << c.name;
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Pass, CompanionViewSends, ::testing::Values(
    SentCase{"nothing changed", 0, 10, 20, false, false, false, false, false, false},
    SentCase{"moved", 0, 11, 20, false, false, true, false, false, false},
    SentCase{"next frame of the same size", 1, 10, 20, false, false, false, false, true, true},
    SentCase{"next frame of another size while moving", 2, 10, 30, false, false, true, true, true, true},
    SentCase{"window lost its pixels", 0, 10, 20, true, false, false, false, false, true},
    SentCase{"skin loaded, same surface address", 0, 10, 20, false, true, false, false, true, true}),
    [](const ::testing::TestParamInfo<SentCase>& info) {
        std::string name = info.param.name;
        for (char& ch : name) {
            if (!SDL_isalnum(ch)) {
                ch = '_';
            }
        }
        return name;
    });
// clang-format on

TEST_F(CompanionViewSends, AtTwiceTheScaleTheWindowIsComparedInTheScreensPixels)
{
    // As after a pass that showed frame 0 at (10, 20) at twice the scale.
    view.scale.factor = 2;
    view.placedX = 20;
    view.placedY = 40;
    view.sizedW = 240;
    view.sizedH = 224;
    const CompanionView::Requests same = view.pending(frames[0], 10, 20, 0);
    EXPECT_FALSE(same.position || same.size || same.shape || same.draw);
    const CompanionView::Requests moved = view.pending(frames[2], 11, 20, 0);
    EXPECT_TRUE(moved.position && moved.size);
}

TEST_F(CompanionViewSends, AWindowThatLostItsPixelsStillShowsItsFrame)
{
    // Drawn again in the next pass; until then the frame shown (and shaped)
    // is still the one a press on the dog was aimed at.
    view.redraw();
    EXPECT_EQ(view.drawnFrame, frames[0]);
    EXPECT_TRUE(view.pending(frames[0], 10, 20, 0).draw);
}

TEST_F(CompanionViewSends, AWidenedShapeFollowsTheWindowAndNarrowsWhenTheTimeIsOver)
{
    // A press at 1000 widened the shape until 1300 (the double-click's time).
    struct Case {
        const char* label;
        bool widened; // the shape sent last holds what the user saw
        int x;
        Uint64 now;
        bool shape;
    };
    const Case cases[] = {
        {"the press: widen the shape", false, 10, 1000, true},
        {"widened, the window still", true, 10, 1100, false},
        {"widened, the window moved", true, 11, 1100, true},
        {"the time is over: narrow it", true, 10, 1300, true},
        {"narrowed again: nothing more", false, 10, 1400, false},
        {"narrow, moving: no shape sent", false, 11, 1400, false},
    };
    SeenOutline seen;
    seen.add(frames[0], 10, 20, 1);
    view.widen(seen, 1300);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        view.widened = c.widened;
        EXPECT_EQ(view.pending(frames[0], c.x, 20, c.now).shape, c.shape);
    }
}

TEST(CompanionView, FirstPassSendsEverything)
{
    SDL_Surface* frame = SDL_CreateSurface(120, 112, SDL_PIXELFORMAT_ABGR8888);
    Desktop desktop;
    CompanionView view(nullptr, nullptr, desktop);
    const CompanionView::Requests sent = view.pending(frame, 0, 0, 0);
    EXPECT_TRUE(sent.position && sent.size && sent.shape && sent.draw);
    SDL_DestroySurface(frame);
}

} // namespace
