#include "UiTestSupport.h"

#include "ui/Toolkit.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

// Builds every widget in `rect` inside a dialog and drives it with presses,
// moves and releases, then renders.
void exercise(SDL_Rect rect, const std::string& label, const std::vector<std::string>& entries)
{
    std::vector<std::unique_ptr<Dialog>> popups;
    {
        Dialog dialog;
        dialog.surface.reset(createWidgetSurface(240, 360));
        dialog.addItem(new Button(label, 11847860, rect));
        dialog.addItem(new Checkbox(label, 0, rect));
        dialog.addItem(new Scrollbar(0, 100, 50, rect));
        dialog.addItem(new Listbox(entries, 20, rect));
        dialog.addItem(new DropDownList(entries, &popups, rect));
        Frame* frame = new Frame(rect);
        frame->addChild(new Button(label, 11842760, SDL_Rect{-3, -3, rect.w, rect.h}));
        dialog.addItem(frame);
        for (const SDL_Point p : {SDL_Point{rect.x + 1, rect.y + 1}, SDL_Point{rect.x, rect.y}, SDL_Point{5, 5}}) {
            dialog.mouseDown(p.x, p.y);
            dialog.mouseMove(p.x + 3, p.y + 3);
            dialog.mouseButtonDown(p.x, p.y, 1);
            dialog.mouseUp(p.x + 1, p.y + 1);
            dialog.mouseButtonUp(p.x, p.y, 1);
            dialog.render();
        }
        for (const auto& popup : popups) {
            popup->render();
            popup->mouseDown(1, 1);
            popup->mouseUp(1, 1);
            popup->mouseDown(-1, -1);
        }
    }
}

TEST(BadInput, ZeroAndNegativeSizes)
{
    StdoutCapture quiet;
    LogCapture log;
    for (const SDL_Rect r : {SDL_Rect{0, 0, 0, 0}, SDL_Rect{10, 10, 0, 25}, SDL_Rect{10, 10, 200, 0},
                             SDL_Rect{5, 5, -10, -3}, SDL_Rect{-50, -50, 1, 1}, SDL_Rect{3, 3, 2, 2}}) {
        exercise(r, "Sulje", {"a", "b"});
    }
}

TEST(BadInput, EmptyAndHugeLists)
{
    StdoutCapture quiet;
    exercise(SDL_Rect{16, 104, 200, 25}, "x", {});
    std::vector<std::string> many;
    for (int i = 0; i < 10000; ++i) {
        many.push_back("Skini numero " + std::to_string(i));
    }
    std::vector<std::unique_ptr<Dialog>> popups;
    DropDownList box(many, &popups, SDL_Rect{16, 104, 200, 25});
    EXPECT_EQ(box.getListHeight(), 200000);
    box.mouseDown(100, 110);
    box.mouseUp(100, 110);
    ASSERT_EQ(popups.size(), 1u);
    DlgDropDownList* popup = static_cast<DlgDropDownList*>(popups[0].get());
    ASSERT_NE(popup->scrollbar(), nullptr);
    EXPECT_EQ(popup->scrollbar()->maximum, 199800);
    popup->mouseDown(190, 5);
    popup->mouseUp(190, 96); // half way down the bar
    EXPECT_EQ(popup->scrollbar()->value(), 99900);
    EXPECT_EQ(popup->listbox()->rect.y, -99900);
    popup->render();
    popup->mouseDown(50, 10);
    EXPECT_EQ(box.selectedName(), "Skini numero 4995");
}

TEST(BadInput, LongAndInvalidUtf8Labels)
{
    StdoutCapture quiet;
    LogCapture log;
    const std::string longLabel(20000, 'W');
    for (const std::string& label :
         {longLabel, std::string("\xFF\xFE\xC3"), std::string("a\0b", 3), std::string("\xC3\xA4\xE2\x82")}) {
        exercise(SDL_Rect{16, 104, 200, 25}, label, {label, "ok"});
    }
}

TEST(BadInput, SurfacesThatCannotBeCreatedLeaveUsableWidgets)
{
    const SDL_Rect huge{0, 0, 1 << 30, 1 << 30}; // far more pixels than SDL will allocate
    std::unique_ptr<StdoutCapture> quiet(new StdoutCapture);
    LogCapture log;
    Button button("Sulje", 11847860, huge);
    Checkbox box("Juokse", 0, huge);
    Scrollbar bar(0, 10, 5, huge);
    Frame frame(huge);
    frame.addChild(new Listbox({"a"}, 20, huge));
    std::vector<std::unique_ptr<Dialog>> popups;
    DropDownList list({"a"}, &popups, huge);
    list.setSelected(0);
    DlgDropDownList popup(&list, huge, true);
    quiet.reset();

    EXPECT_EQ(button.getSurface(), nullptr);
    EXPECT_TRUE(button.mouseDown(10, 10));
    button.mouseUp(10, 10);
    box.mouseDown(10, 10);
    box.mouseUp(10, 10);
    EXPECT_TRUE(box.isChecked());
    bar.mouseDown(10, 10);
    bar.mouseUp(10, 10);
    EXPECT_EQ(frame.getSurface(), nullptr);
    EXPECT_EQ(popup.render(), nullptr);
    popup.mouseDown(5, 5);
    EXPECT_TRUE(popup.isClosed()); // no area to press in
}

} // namespace
