#include "UiTestSupport.h"

#include "ui/Button.h"
#include "ui/Text.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <memory>

namespace {

struct Ring {
    Rgba face, light, dark;
};

// The pale green button's face and its light and dark rings.
const Ring GREEN_RING = {Rgba{180, 200, 180, 255}, Rgba{230, 250, 230, 255}, Rgba{130, 150, 130, 255}};

// Checks a look against rows of class letters: K black, L light, D dark,
// c face, W white.
void expectClasses(SDL_Surface* s, const Ring& ring, const std::vector<std::string>& rows)
{
    for (int y = 0; y < static_cast<int>(rows.size()); ++y) {
        for (int x = 0; x < static_cast<int>(rows[y].size()); ++x) {
            Rgba want{};
            switch (rows[y][x]) {
            case 'K': want = {0, 0, 0, 255}; break;
            case 'L': want = ring.light; break;
            case 'D': want = ring.dark; break;
            case 'c': want = ring.face; break;
            case 'W': want = {255, 255, 255, 255}; break;
            }
            EXPECT_EQ(pixelAt(s, x, y), want) << "at " << x << "," << y;
        }
    }
}

// A button without a label, so only the bevel shows.
std::unique_ptr<Button> bareButton(int colour, SDL_Rect rect)
{
    OutputCapture quiet; // the empty label's render failure
    return std::make_unique<Button>("", colour, rect);
}

TEST(Button, RingColoursFollowTheBaseColour)
{
    struct Case {
        int colour;
        Rgba face, light, dark;
    };
    for (const Case c :
         {Case{PALE_GREEN, {180, 200, 180, 255}, {230, 250, 230, 255}, {130, 150, 130, 255}},
          Case{PALE_RED, {200, 180, 180, 255}, {250, 230, 230, 255}, {150, 130, 130, 255}},
          // above 205 the light ring clamps to 255, below 50 the dark one to 0
          Case{Button::fromRgb(0x00CE31), {0, 206, 49, 255}, {50, 255, 99, 255}, {0, 156, 0, 255}},
          Case{Button::fromRgb(0xFFCC33), {255, 204, 51, 255}, {255, 254, 101, 255}, {205, 154, 1, 255}}}) {
        const std::unique_ptr<Button> b = bareButton(c.colour, SDL_Rect{0, 0, 10, 7});
        EXPECT_EQ(pixelAt(b->normalSurface.get(), 4, 3), c.face) << c.colour;
        EXPECT_EQ(pixelAt(b->normalSurface.get(), 4, 1), c.light) << c.colour;
        EXPECT_EQ(pixelAt(b->normalSurface.get(), 4, 5), c.dark) << c.colour;
        EXPECT_EQ(pixelAt(b->pressedSurface.get(), 4, 1), c.dark) << c.colour;
        EXPECT_EQ(pixelAt(b->pressedSurface.get(), 4, 5), c.light) << c.colour;
    }
}

TEST(Button, BevelTablesForBothLooks)
{
    const std::unique_ptr<Button> b = bareButton(PALE_GREEN, SDL_Rect{3, 4, 10, 7});
    ASSERT_EQ(b->normalSurface->w, 10);
    ASSERT_EQ(b->normalSurface->h, 7);
    const Ring& ring = GREEN_RING;
    expectClasses(b->normalSurface.get(), ring,
                  {"KKKKKKKKKK", "KLLLLLLLLK", "KLccccccDK", "KLccccccDK", "KLccccccDK", "KLDDDDDDDK", "KKKKKKKKKK"});
    expectClasses(b->pressedSurface.get(), ring,
                  {"KKKKKKKKKK", "KDDDDDDDDK", "KDcWcWcWLK", "KDWcWcWcLK", "KDcWcWcWLK", "KDLLLLLLLK", "KKKKKKKKKK"});
    EXPECT_EQ(b->getSurface(), b->normalSurface.get());
}

// The ink's bounding box of whatever passes `isInk` in the rectangle, as
// x0, y0, x1, y1; x1 < x0 when there is none.
template <typename IsInk> SDL_Rect inkBox(SDL_Surface* s, SDL_Rect area, IsInk isInk)
{
    SDL_Rect box{INT_MAX, INT_MAX, -1, -1};
    for (int y = area.y; y < area.y + area.h; ++y) {
        for (int x = area.x; x < area.x + area.w; ++x) {
            if (isInk(pixelAt(s, x, y))) {
                box = {std::min(box.x, x), std::min(box.y, y), std::max(box.w, x), std::max(box.h, y)};
            }
        }
    }
    return box;
}

TEST(Button, LabelIsCentredOnBothLooks)
{
    const std::string label = "Sulje valikko";
    const int w = 95, h = 27;
    Button b(label, PALE_GREEN, SDL_Rect{135, 320, w, h});
    const TtfFontPtr font =
        openFont({"DejaVuSans.ttf", "ariblk.ttf", "FreeSans.ttf", "arial.ttf"}, 10.0f, MessageChannel::StandardOutput);
    ASSERT_NE(font, nullptr);
    const SdlSurfacePtr text = renderText(font.get(), label);
    ASSERT_NE(text, nullptr);

    // The label as rendered on its own, and what the button shows inside its
    // bevel that is neither the face nor (on the pressed look) its white dots.
    const SDL_Rect textInk =
        inkBox(text.get(), SDL_Rect{0, 0, text->w, text->h}, [](const Rgba& c) { return c.a > 0; });
    const Rgba face{180, 200, 180, 255};
    const Rgba white{255, 255, 255, 255};
    for (SDL_Surface* look : {b.normalSurface.get(), b.pressedSurface.get()}) {
        SCOPED_TRACE(look == b.normalSurface.get() ? "normal" : "pressed");
        const SDL_Rect shown =
            inkBox(look, SDL_Rect{2, 2, w - 4, h - 4}, [&](const Rgba& c) { return c != face && c != white; });
        // The whole label, uncut: its ink box has the rendered text's size.
        ASSERT_LE(shown.x, shown.w);
        EXPECT_EQ(shown.w - shown.x, textInk.w - textInk.x);
        EXPECT_EQ(shown.h - shown.y, textInk.h - textInk.y);
        // Where the text is solid, the look is black.
        const int dx = shown.x - textInk.x, dy = shown.y - textInk.y;
        int solid = 0;
        for (int y = 0; y < text->h; ++y) {
            for (int x = 0; x < text->w; ++x) {
                if (pixelAt(text.get(), x, y).a == 255) {
                    ++solid;
                    EXPECT_EQ(pixelAt(look, x + dx, y + dy), (Rgba{0, 0, 0, 255})) << x << "," << y;
                }
            }
        }
        EXPECT_GT(solid, 5);
        // Centred: as much room left of the ink as right of it, and above as
        // below, but for the glyphs' own side bearings and the font's descent.
        EXPECT_LE(std::abs(shown.x - (w - 1 - shown.w)), 2);
        EXPECT_LE(std::abs(shown.y - (h - 1 - shown.h)), 2);
    }
}

struct Calls {
    std::vector<std::string> log;
    static void press(void* d, Button* b) { static_cast<Calls*>(d)->note("press", b); }
    static void click(void* d, Button* b) { static_cast<Calls*>(d)->note("click", b); }
    static void release(void* d, Button* b) { static_cast<Calls*>(d)->note("release", b); }
    void note(const char* what, Button* b) { log.push_back(std::string(what) + (b->isChecked() ? "+" : "")); }
};

struct ButtonEvents : ::testing::Test {
    Calls calls;
    std::unique_ptr<Button> button;
    void SetUp() override
    {
        button = std::make_unique<Button>("OK", PALE_GREEN, SDL_Rect{10, 10, 95, 27});
        button->setOnPress(&Calls::press, &calls);
        button->setOnClick(&Calls::click, &calls);
        button->setOnRelease(&Calls::release, &calls);
    }
};

TEST_F(ButtonEvents, PressAndReleaseInsideCallsPressClickRelease)
{
    EXPECT_TRUE(button->mouseDown(50, 20));
    EXPECT_EQ(button->getSurface(), button->pressedSurface.get());
    button->mouseUp(60, 30);
    EXPECT_EQ(calls.log, (std::vector<std::string>{"press", "click", "release"}));
    EXPECT_EQ(button->getSurface(), button->normalSurface.get());
    EXPECT_FALSE(button->isChecked()); // a plain button does not toggle
}

TEST_F(ButtonEvents, ReleaseOutsideCallsOnlyRelease)
{
    button->mouseDown(50, 20);
    button->mouseUp(500, 20);
    EXPECT_EQ(calls.log, (std::vector<std::string>{"press", "release"}));
    EXPECT_EQ(button->getSurface(), button->normalSurface.get());
}

TEST_F(ButtonEvents, StrictHitTestAndReleaseWithoutPress)
{
    EXPECT_FALSE(button->mouseDown(10, 20)); // leftmost column
    EXPECT_FALSE(button->mouseDown(50, 10)); // top row
    button->mouseUp(50, 20);                 // nothing was taken
    EXPECT_TRUE(calls.log.empty());
    EXPECT_TRUE(button->mouseDown(104, 36)); // right and bottom edge pixels count
}

TEST_F(ButtonEvents, ButtonUpWithAnotherMouseButtonKeepsItHeld)
{
    button->mouseButtonDown(50, 20, SDL_BUTTON_LEFT);
    EXPECT_EQ(button->pressButton, SDL_BUTTON_LEFT);
    button->mouseButtonUp(50, 20, SDL_BUTTON_RIGHT);
    EXPECT_TRUE(button->pressed);
    EXPECT_EQ(button->getSurface(), button->pressedSurface.get());
    button->mouseButtonUp(50, 20, SDL_BUTTON_LEFT);
    EXPECT_FALSE(button->pressed);
    EXPECT_EQ(calls.log, (std::vector<std::string>{"press", "click", "release"}));
}

TEST_F(ButtonEvents, ToggleFlipsBeforeClickAndCheckedShowsPressedLook)
{
    button->toggle = true;
    button->mouseDown(50, 20);
    button->mouseUp(50, 20);
    EXPECT_EQ(calls.log, (std::vector<std::string>{"press", "click+", "release+"}));
    EXPECT_EQ(button->getSurface(), button->pressedSurface.get());
    button->setChecked(false);
    EXPECT_EQ(button->getSurface(), button->normalSurface.get());
    EXPECT_EQ(calls.log.size(), 3u); // setChecked notifies nobody
}

TEST(Button, RedrawReplacesTheLooksAndKeepsTheShownState)
{
    OutputCapture quiet;
    Button b("", PALE_GREEN, SDL_Rect{0, 0, 10, 7});
    b.setChecked(true);
    b.setColour(PALE_RED);
    b.draw();
    EXPECT_EQ(b.getSurface(), b.pressedSurface.get());
    EXPECT_EQ(pixelAt(b.normalSurface.get(), 4, 3), (Rgba{200, 180, 180, 255}));
}

} // namespace
