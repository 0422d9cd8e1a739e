/*
 * Follows a label from font file name to pixels: the system lookup, the list of paths built for
 * each name, openFont walking names and paths in order, renderText, and the widgets that use them.
 * Several tests need an installed DejaVuSans.ttf and fail with NO_DEJAVU without it. The system
 * lookup switch and the current directory are shared by the whole process, so a test that changes
 * them must put them back, by hand or through NoFonts.
 */
#include "UiTestSupport.h"

#include "ui/Button.h"
#include "ui/Checkbox.h"
#include "ui/DropDownList.h"
#include "ui/Listbox.h"
#include "ui/SystemFontDir.h"
#include "ui/Text.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// The order matters: openFont takes the first name that it finds anywhere, so the same machine can
// give a button and a list different fonts.
const std::vector<std::string> BUTTON_FONTS = {"DejaVuSans.ttf", "ariblk.ttf", "FreeSans.ttf", "arial.ttf"};
const std::vector<std::string> LIST_FONTS = {"ariblk.ttf", "FreeSans.ttf", "DejaVuSans.ttf", "arial.ttf"};

TEST(SystemFontDir, FindsTheExactFileThroughTheFontConfiguration)
{
    const std::string dejaVu = dejaVuSansPath();
    ASSERT_NE(dejaVu, "") << NO_DEJAVU;
    EXPECT_EQ(systemFontPath("DejaVuSans.ttf"), dejaVu);
    EXPECT_EQ(systemFontPath("ariblk.ttf"), "");
    EXPECT_EQ(systemFontPath("DejaVuSans"), ""); // whole file names only
}

TEST(SystemFontDir, WindowsDirectoryIsUsedOnlyWhenItsLengthFitsTheBuffer)
{
    // The length is passed apart from the text and decides alone: 1 to 259 is accepted, while 0
    // and 260 give an empty path even though the pointer is valid. A null pointer is refused even
    // with a length in range.
    const std::string dir259(259, 'D');
    const std::string dir260(260, 'D');
    EXPECT_EQ(windowsFontPath("C:\\WINDOWS", 10, "arial.ttf"), "C:\\WINDOWS/fonts/arial.ttf");
    EXPECT_EQ(windowsFontPath("C:\\WINDOWS", 0, "arial.ttf"), "");
    EXPECT_EQ(windowsFontPath(dir259.c_str(), 259, "a.ttf"), dir259 + "/fonts/a.ttf");
    EXPECT_EQ(windowsFontPath(dir260.c_str(), 260, "a.ttf"), "");
    EXPECT_EQ(windowsFontPath(nullptr, 5, "a.ttf"), "");
}

TEST(OpenFont, TriesTheSystemThenTheFixedFoldersThenTheCurrentDirectory)
{
    const std::string dejaVu = dejaVuSansPath();
    ASSERT_NE(dejaVu, "") << NO_DEJAVU;
    // Keep the checks up to the matching call non-fatal. An ASSERT that fails returns at once and
    // would leave the lookup off for the tests that follow.
    disableSystemFontLookup(true);
    EXPECT_EQ(fontPathsFor("x.ttf"),
              (std::vector<std::string>{"C:/windows/fonts/x.ttf", "/usr/share/fonts/TTF/x.ttf", "./x.ttf"}));
    disableSystemFontLookup(false);
    // With the lookup on, its result goes in front and the other three paths keep their order.
    EXPECT_EQ(fontPathsFor("DejaVuSans.ttf"),
              (std::vector<std::string>{dejaVu, "C:/windows/fonts/DejaVuSans.ttf",
                                        "/usr/share/fonts/TTF/DejaVuSans.ttf", "./DejaVuSans.ttf"}));
}

TEST(OpenFont, EachWidgetFindsItsFirstAvailableCandidate)
{
    const std::string dejaVu = dejaVuSansPath();
    ASSERT_NE(dejaVu, "") << NO_DEJAVU;
    std::string path;
    const TtfFontPtr font = openFont(LIST_FONTS, 14.0f, MessageChannel::StandardOutput, &path);
    ASSERT_NE(font, nullptr);
    // ariblk.ttf and FreeSans.ttf come earlier in LIST_FONTS, so this result requires that neither
    // can be found on the machine.
    EXPECT_EQ(path, dejaVu);
}

TEST(OpenFont, AFileInTheCurrentDirectoryWinsBeforeTheNextName)
{
    const std::string dejaVu = dejaVuSansPath();
    ASSERT_NE(dejaVu, "") << NO_DEJAVU;
    // Besides turning the lookup off, this makes an empty temporary folder the current directory,
    // so files copied there are the ones "./" paths find.
    NoFonts none;
    if (!none.available) {
        GTEST_SKIP() << "a candidate font lies in a fixed folder";
    }
    // Both copies hold the same real font, so only the reported path can tell which was opened.
    // FreeSans.ttf stands before arial.ttf in BUTTON_FONTS and must win.
    std::filesystem::copy_file(dejaVu, none.dir.path / "FreeSans.ttf");
    std::filesystem::copy_file(dejaVu, none.dir.path / "arial.ttf");
    std::string path;
    const TtfFontPtr font = openFont(BUTTON_FONTS, 10.0f, MessageChannel::StandardOutput, &path);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(path, "./FreeSans.ttf");
}

TEST(Text, FinnishLettersRenderAsSingleGlyphs)
{
    const TtfFontPtr font = openFont(BUTTON_FONTS, 10.0f, MessageChannel::StandardOutput);
    ASSERT_NE(font, nullptr);
    struct Pair {
        const char* plain;
        const char* dotted;
    };
    // The second strings are the UTF-8 forms of a and o with two dots. Reading their two bytes as
    // separate characters would give two glyphs and a wider surface.
    for (const Pair pair : {Pair{"a", "\xC3\xA4"}, Pair{"o", "\xC3\xB6"}}) {
        const SdlSurfacePtr plain = renderText(font.get(), pair.plain);
        const SdlSurfacePtr dotted = renderText(font.get(), pair.dotted);
        ASSERT_NE(plain, nullptr);
        ASSERT_NE(dotted, nullptr);
        // one glyph, as wide as its plain letter (not two replacement boxes)
        EXPECT_EQ(dotted->w, plain->w) << pair.dotted;
    }
}

TEST(Text, FinnishLabelLeavesDarkPixelsOnTheButton)
{
    Button button("\xC3\xA4\xC3\xB6", PALE_GREEN, SDL_Rect{0, 0, 95, 27});
    // The counted area leaves two pixels free on each side of the 95 x 27 button, so its edge
    // cannot pass for text.
    EXPECT_GT(countDark(button.normalSurface.get(), 2, 2, 91, 23), 5);
}

TEST(Text, MissingFontsGiveEachWidgetsMessages)
{
    NoFonts none;
    if (!none.available) {
        GTEST_SKIP() << "a candidate font lies in a fixed folder";
    }
    const std::string broken = "TTF_OpenFont is broken!\n";
    {
        // Each block has its own capture, made before the widget because the messages are written
        // during construction. That keeps one widget's output out of the next one's check.
        OutputCapture out;
        Button button("Sulje", PALE_GREEN, SDL_Rect{0, 0, 95, 27});
        const std::string text = out.text();
        ASSERT_EQ(text.substr(0, broken.size()), broken);
        // The extra 1 stands for a newline, so the second line must hold some text of its own.
        EXPECT_GT(text.size(), broken.size() + 1); // the renderer's error line
        EXPECT_EQ(text.back(), '\n');
        EXPECT_EQ(countDark(button.normalSurface.get(), 2, 2, 91, 23), 0);
    }
    {
        OutputCapture out;
        DropDownList list({"Tavallinen"}, nullptr, SDL_Rect{0, 0, 200, 25});
        const std::string text = out.text();
        ASSERT_EQ(text.substr(0, broken.size()), broken);
        EXPECT_GT(text.size(), broken.size() + 1);
    }
    {
        OutputCapture out;
        Listbox list({"a", "b"}, 20, SDL_Rect{0, 0, 100, 40});
        // The match is exact: two entries still give a single font message, and no renderer line
        // follows.
        EXPECT_EQ(out.text(), broken);
    }
    {
        OutputCapture out;
        // A checkbox reports in two places: its Button part writes to standard output, and its own
        // part writes two lines to the log, which therefore needs a capture too.
        LogCapture log;
        Checkbox box("Juokse", 0, SDL_Rect{0, 0, 200, 12});
        const std::string text = out.text(); // the Button part reports first
        EXPECT_EQ(text.substr(0, broken.size()), broken);
        const std::vector<std::string> lines = log.lines();
        ASSERT_EQ(lines.size(), 2u) << log.text();
        EXPECT_EQ(lines[0], "TTF_OpenFont is broken!");
        EXPECT_EQ(log.countStartingWith("RenderText failed "), 1) << log.text();
        EXPECT_EQ(countDark(box.normalSurface.get(), 12, 0, 188, 12), 0);
    }
}

TEST(Text, EmptyLabelReportsTheRendererAndTheButtonStillWorks)
{
    OutputCapture out;
    Button button("", PALE_GREEN, SDL_Rect{0, 0, 95, 27});
    const std::string text = out.text();
    // Some line must be reported, but not the font one: the font opens, and it is the rendering of
    // empty text that fails. Both button surfaces must exist all the same, as the press and
    // release below show.
    EXPECT_NE(text.find('\n'), std::string::npos);
    EXPECT_EQ(text.find("TTF_OpenFont is broken!"), std::string::npos);
    EXPECT_TRUE(button.mouseDown(10, 10));
    EXPECT_EQ(button.getSurface(), button.pressedSurface.get());
    button.mouseUp(10, 10);
    EXPECT_EQ(button.getSurface(), button.normalSurface.get());
}

} // namespace
