/*
 * Checks how a dialog shares mouse events among its items, closes on a press outside its area, and
 * composes background and items into one surface. The routing tests use recording items that
 * append what they receive to a shared log, so a single comparison covers order, coordinates and
 * button numbers. The remaining tests build their own dialogs for loading, clipping and
 * destruction, and the last one checks the hit test of a plain item.
 */
#include "UiTestSupport.h"

#include "ui/Dialog.h"
#include "ui/WidgetSurface.h"

#include <SDL3_image/SDL_image.h>
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>

namespace {

// A dialog with a 100 x 80 drawing surface and two recording items.
struct RoutedDialog : ::testing::Test {
    std::vector<std::string> log; // outlives the items, which note their end in it
    Dialog dialog;
    void SetUp() override
    {
        // Set directly instead of through loadBackground, so no picture file is needed. Its 100 x
        // 80 size is the area that the press tests probe.
        dialog.surface.reset(createWidgetSurface(100, 80));
        dialog.addItem(std::make_unique<RecordingItem>("a", SDL_Rect{10, 10, 20, 20}, &log));
        dialog.addItem(std::make_unique<RecordingItem>("b", SDL_Rect{50, 50, 20, 20}, &log, false));
    }
};

TEST_F(RoutedDialog, PressInsideReachesEveryItemInOrderEdgesIncluded)
{
    // The area is inclusive at both ends: (100, 80) is one past the last pixel (99, 79) and still
    // counts as inside. (5, 70) lies on neither item, yet both are told, so the dialog leaves hit
    // testing to them.
    for (const SDL_Point p : {SDL_Point{0, 0}, SDL_Point{100, 80}, SDL_Point{5, 70}}) {
        log.clear();
        dialog.mouseDown(p.x, p.y);
        const std::string at = std::to_string(p.x) + "," + std::to_string(p.y);
        EXPECT_EQ(log, (std::vector<std::string>{"a down " + at, "b down " + at}));
        EXPECT_FALSE(dialog.isClosed());
    }
}

TEST_F(RoutedDialog, PressOutsideClosesAndReachesNoItem)
{
    // The nearest points outside on the left, top, right and bottom; 100 and 80 themselves would
    // still be inside.
    for (const SDL_Point p : {SDL_Point{-1, 0}, SDL_Point{0, -1}, SDL_Point{101, 0}, SDL_Point{0, 81}}) {
        // Reopened for each point, or the closed state left by the previous one would satisfy the
        // check below.
        dialog.setClosed(false);
        log.clear();
        dialog.mouseDown(p.x, p.y);
        EXPECT_TRUE(dialog.isClosed()) << p.x << "," << p.y;
        EXPECT_TRUE(log.empty());
    }
    dialog.setClosed(false);
    dialog.mouseButtonDown(-1, 0, 1);
    EXPECT_TRUE(dialog.isClosed());
    EXPECT_TRUE(log.empty());
}

TEST_F(RoutedDialog, ReleaseMoveAndButtonUpReachEveryItemEvenOutside)
{
    dialog.mouseUp(-50, 500);
    dialog.mouseMove(7, 8);
    dialog.mouseButtonUp(300, 1, 3);
    // Unlike the three events before it, this one has to lie inside the area, since a button press
    // outside closes the dialog.
    dialog.mouseButtonDown(4, 5, 2);
    EXPECT_EQ(
        log, (std::vector<std::string>{"a up -50,500", "b up -50,500", "a move 7,8", "b move 7,8", "a buttonup 300,1 3",
                                       "b buttonup 300,1 3", "a buttondown 4,5 2", "b buttondown 4,5 2"}));
    EXPECT_FALSE(dialog.isClosed());
}

TEST(Dialog, RenderWithOpaqueBackgroundAndNoItemsEqualsBackground)
{
    namespace fs = std::filesystem;
    const fs::path file = fs::temp_directory_path() / "nalvu-dialog-background.png";
    SDL_Surface* picture = makeCoordinateSurface(30, 20);
    ASSERT_TRUE(IMG_SavePNG(picture, file.string().c_str())) << SDL_GetError();

    Dialog dialog;
    // Width and height start at zero; loading fills in the picture's 30 x 20 and leaves the
    // position alone.
    dialog.setRect(SDL_Rect{4, 5, 0, 0});
    ASSERT_TRUE(dialog.loadBackground(file.string()));
    EXPECT_EQ(dialog.getRect()->x, 4);
    EXPECT_EQ(dialog.getRect()->w, 30);
    EXPECT_EQ(dialog.getRect()->h, 20);
    SDL_Surface* shown = dialog.render();
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown, dialog.render()); // the same surface every time
    EXPECT_EQ(shown->format, SDL_PIXELFORMAT_ABGR8888);
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 30; ++x) {
            // PNG is lossless, so exact equality can be asked for. ASSERT stops at the first
            // difference instead of reporting up to 600 of them.
            ASSERT_EQ(pixelAt(shown, x, y), pixelAt(picture, x, y));
        }
    }
    SDL_DestroySurface(picture);
    fs::remove(file);
}

TEST(Dialog, MissingBackgroundReturnsFalseAndCreatesNothing)
{
    Dialog dialog;
    EXPECT_FALSE(dialog.loadBackground("/nonexistent/menu.png"));
    EXPECT_EQ(dialog.background, nullptr);
    EXPECT_EQ(dialog.surface, nullptr);
    EXPECT_EQ(dialog.render(), nullptr);
    dialog.mouseDown(10, 10); // no area: closes, does not crash
    EXPECT_TRUE(dialog.isClosed());
}

TEST(Dialog, ItemLeftOfAndAboveOriginIsDrawnClipped)
{
    std::vector<std::string> log;
    Dialog dialog;
    dialog.surface.reset(createWidgetSurface(50, 50));
    dialog.addItem(std::make_unique<RecordingItem>("a", SDL_Rect{-5, -3, 20, 20}, &log));
    SDL_Surface* shown = dialog.render();
    // dialog (0, 0) shows the item's pixel (5, 3)
    EXPECT_EQ(pixelAt(shown, 0, 0), (Rgba{5, 3, 7, 255}));
    // The item's last pixel (19, 19) lands at (-5 + 19, -3 + 19) = (14, 16), so clipping at the
    // top left must not shift or shorten the rest.
    EXPECT_EQ(pixelAt(shown, 14, 16), (Rgba{19, 19, 7, 255}));
}

TEST(Dialog, DestroyingThroughBasePointerDestroysItemsInOrder)
{
    // Declared before the dialog because the items still write to it while they are being
    // destroyed.
    std::vector<std::string> log;
    std::unique_ptr<Dialog> dialog = std::make_unique<Dialog>();
    dialog->surface.reset(createWidgetSurface(10, 10));
    dialog->background.reset(createWidgetSurface(10, 10));
    dialog->addItem(std::make_unique<RecordingItem>("a", SDL_Rect{0, 0, 1, 1}, &log));
    // A null item is dropped rather than stored, which is why the size below is 2 after three
    // calls.
    dialog->addItem(std::unique_ptr<Item>()); // ignored
    dialog->addItem(std::make_unique<RecordingItem>("b", SDL_Rect{0, 0, 1, 1}, &log));
    EXPECT_EQ(dialog->items.size(), 2u);
    dialog.reset();
    EXPECT_EQ(log, (std::vector<std::string>{"a destroyed", "b destroyed"}));
}

TEST(Item, HitTestIsStrictOnAllFourSides)
{
    Item item(SDL_Rect{10, 20, 30, 40});
    struct Case {
        int x, y;
        bool inside;
    };
    // Inside means 10 < x < 40 and 20 < y < 60, so the item's own first column and row do not
    // count: x = 10 misses, 11 hits, 39 hits and 40 misses.
    for (const Case c : {Case{10, 30, false}, Case{11, 30, true}, Case{20, 20, false}, Case{20, 21, true},
                         Case{39, 30, true}, Case{40, 30, false}, Case{20, 59, true}, Case{20, 60, false}}) {
        EXPECT_EQ(item.hitTest(c.x, c.y), c.inside) << c.x << "," << c.y;
    }
    // INT_MAX - 5 + 100 does not fit in an int, so the hit test has to avoid a plain int sum. The
    // probed point is only 5 pixels into the item and must hit.
    Item edge(SDL_Rect{INT_MAX - 5, 0, 100, 10}); // the far edge lies past INT_MAX
    EXPECT_TRUE(edge.hitTest(INT_MAX, 5));
}

} // namespace
