/*
 * Puts the widgets through rectangles without a usable inside, empty and huge lists, malformed
 * labels and surfaces too large to create. Most cases go through exercise(), which builds one of
 * each widget in a dialog and checks sizes, texts and pop-ups afterwards. The huge list and the
 * huge surfaces are driven by hand, because they need their own numbers or have no surface to
 * measure.
 */
#include "UiTestSupport.h"

#include "ui/Toolkit.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// The size a widget's surface has, "none" when it has none.
std::string sizeOf(SDL_Surface* surface)
{
    return surface ? std::to_string(surface->w) + "x" + std::to_string(surface->h) : "none";
}

// Builds every widget in `rect` inside a dialog, drives it with presses,
// moves and releases, renders, and checks what it leaves: every surface the
// rect's size (negative sides count as 0), the texts as given, and
// `popups` pop-ups opened by the drop-down, whose first row then selects.
void exercise(SDL_Rect rect, const std::string& label, const std::vector<std::string>& entries, size_t popups)
{
    // Declared before the dialog, so it outlives the drop-down that holds its address.
    std::vector<std::unique_ptr<Dialog>> opened;
    Dialog dialog;
    dialog.surface.reset(createWidgetSurface(240, 360));
    Button* button = dialog.addItem(std::make_unique<Button>(label, PALE_GREEN, rect));
    Checkbox* checkbox = dialog.addItem(std::make_unique<Checkbox>(label, 0, rect));
    Scrollbar* bar = dialog.addItem(std::make_unique<Scrollbar>(0, 100, 50, rect));
    Listbox* list = dialog.addItem(std::make_unique<Listbox>(entries, 20, rect));
    DropDownList* dropDown = dialog.addItem(std::make_unique<DropDownList>(entries, &opened, rect));
    Frame* frame = dialog.addItem(std::make_unique<Frame>(rect));
    Button* framed = frame->addChild(std::make_unique<Button>(label, PALE_RED, SDL_Rect{-3, -3, rect.w, rect.h}));
    // For the rectangle 16,104 200x25 only the first point presses inside: 17,105, released at
    // 18,106. The corner itself misses, since the hit test leaves out the left column and top row,
    // and 5,5 lies outside. That makes one pop-up.
    for (const SDL_Point p : {SDL_Point{rect.x + 1, rect.y + 1}, SDL_Point{rect.x, rect.y}, SDL_Point{5, 5}}) {
        dialog.mouseDown(p.x, p.y);
        dialog.mouseMove(p.x + 3, p.y + 3);
        dialog.mouseButtonDown(p.x, p.y, 1);
        dialog.mouseUp(p.x + 1, p.y + 1);
        dialog.mouseButtonUp(p.x, p.y, 1);
        SDL_Surface* shown = dialog.render();
        ASSERT_NE(shown, nullptr);
        EXPECT_EQ(sizeOf(shown), "240x360");
    }

    const std::string size = std::to_string(SDL_max(rect.w, 0)) + "x" + std::to_string(SDL_max(rect.h, 0));
    for (Button* b : std::vector<Button*>{button, checkbox, framed}) {
        EXPECT_EQ(sizeOf(b->normalSurface.get()), size);
        EXPECT_EQ(sizeOf(b->pressedSurface.get()), size);
        EXPECT_EQ(b->getLabel(), label);
        EXPECT_FALSE(b->pressed);
    }
    for (Item* item : std::vector<Item*>{bar, list, dropDown, frame}) {
        EXPECT_EQ(sizeOf(item->getSurface()), size);
    }
    EXPECT_EQ(list->entries, entries);
    EXPECT_EQ(dropDown->getEntries(), entries);
    EXPECT_EQ(frame->children.size(), 1u);

    // A failed ASSERT leaves only this function, so the caller's loop still goes on to its next
    // case.
    ASSERT_EQ(opened.size(), popups);
    for (const auto& popup : opened) {
        ASSERT_NE(popup->render(), nullptr);
        popup->mouseDown(1, 1);
        popup->mouseUp(1, 1);
        EXPECT_TRUE(popup->isClosed());
        // With no entries there is nothing to select, and the name stays empty.
        EXPECT_EQ(dropDown->selectedName(), entries.empty() ? "" : entries[0]);
        popup->mouseDown(-1, -1);
        EXPECT_TRUE(popup->isClosed());
    }
}

TEST(BadInput, ZeroAndNegativeSizes)
{
    OutputCapture quiet;
    // The 2x2 case comes closest: 4,4 presses inside, but the release at 5,5 is already past the
    // edge.
    LogCapture log;
    // None of these has an inside that a press and a release both reach,
    // so no pop-up opens.
    for (const SDL_Rect r : {SDL_Rect{0, 0, 0, 0}, SDL_Rect{10, 10, 0, 25}, SDL_Rect{10, 10, 200, 0},
                             SDL_Rect{5, 5, -10, -3}, SDL_Rect{-50, -50, 1, 1}, SDL_Rect{3, 3, 2, 2}}) {
        SCOPED_TRACE(std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" +
                     std::to_string(r.h));
        exercise(r, "Sulje", {"a", "b"}, 0);
    }
}

TEST(BadInput, EmptyAndHugeLists)
{
    OutputCapture quiet;
    exercise(SDL_Rect{16, 104, 200, 25}, "x", {}, 1);
    std::vector<std::string> many;
    for (int i = 0; i < 10000; ++i) {
        many.push_back("Skini numero " + std::to_string(i));
    }
    std::vector<std::unique_ptr<Dialog>> popups;
    DropDownList box(many, &popups, SDL_Rect{16, 104, 200, 25});
    // 10000 rows of 20 pixels.
    EXPECT_EQ(box.getListHeight(), 200000);
    box.mouseDown(100, 110);
    box.mouseUp(100, 110);
    ASSERT_EQ(popups.size(), 1u);
    DlgDropDownList* popup = static_cast<DlgDropDownList*>(popups[0].get());
    ASSERT_NE(popup->scrollbar(), nullptr);
    // The list height less 200, which is ten rows.
    EXPECT_EQ(popup->scrollbar()->maximum, 199800);
    popup->mouseDown(190, 5);
    // No move is sent in between, so the release position alone must bring the bar to half of
    // 199800.
    popup->mouseUp(190, 96); // half way down the bar
    EXPECT_EQ(popup->scrollbar()->value(), 99900);
    EXPECT_EQ(popup->listbox()->scrollTop, 99900);
    popup->render();
    // With the list scrolled to 99900, y 10 falls at 99910, and 99910 / 20 gives row 4995. The
    // press alone selects it.
    popup->mouseDown(50, 10);
    EXPECT_EQ(box.selectedName(), "Skini numero 4995");
}

TEST(BadInput, LongAndInvalidUtf8Labels)
{
    OutputCapture quiet;
    LogCapture log;
    const std::string longLabel(20000, 'W');
    // In order: a very long label; bytes that never occur in UTF-8 followed by a lead byte cut
    // short; an embedded NUL, which needs the explicit length 3 to survive; and a valid two-byte
    // character followed by an unfinished three-byte one.
    for (const std::string& label :
         {longLabel, std::string("\xFF\xFE\xC3"), std::string("a\0b", 3), std::string("\xC3\xA4\xE2\x82")}) {
        SCOPED_TRACE(label.size());
        // Kept byte for byte, and the drop-down's pop-up still selects.
        exercise(SDL_Rect{16, 104, 200, 25}, label, {label, "ok"}, 1);
    }
}

TEST(BadInput, SurfacesThatCannotBeCreatedLeaveUsableWidgets)
{
    const SDL_Rect huge{0, 0, 1 << 30, 1 << 30}; // far more pixels than SDL will allocate
    // Held by pointer so that the capture can end before the checks, letting their failure
    // messages reach standard output.
    auto quiet = std::make_unique<OutputCapture>();
    LogCapture log;
    Button button("Sulje", PALE_GREEN, huge);
    Checkbox box("Juokse", 0, huge);
    Scrollbar bar(0, 10, 5, huge);
    Frame frame(huge);
    frame.addChild(std::make_unique<Listbox>(std::vector<std::string>{"a"}, 20, huge));
    std::vector<std::unique_ptr<Dialog>> popups;
    DropDownList list({"a"}, &popups, huge);
    list.setSelected(0);
    DlgDropDownList popup(&list, huge, true);
    quiet.reset();

    EXPECT_EQ(button.getSurface(), nullptr);
    // The press is accepted although there is no surface, so hit testing must rest on the
    // rectangle alone.
    EXPECT_TRUE(button.mouseDown(10, 10));
    button.mouseUp(10, 10);
    box.mouseDown(10, 10);
    box.mouseUp(10, 10);
    EXPECT_TRUE(box.isChecked());
    // Nothing is checked for the bar; it only has to get through a press and release without a
    // surface.
    bar.mouseDown(10, 10);
    bar.mouseUp(10, 10);
    EXPECT_EQ(frame.getSurface(), nullptr);
    EXPECT_EQ(popup.render(), nullptr);
    popup.mouseDown(5, 5);
    EXPECT_TRUE(popup.isClosed()); // no area to press in
}

} // namespace
