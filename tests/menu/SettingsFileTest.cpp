/*
 * Checks the five-line settings text and how the menu loads and saves it. The first tests call the
 * split, switch and format functions directly. The loading tests take one table of files through
 * two routes: a menu that reads the file itself, and a menu built from an earlier read. The saving
 * tests change items and compare the whole file afterwards. A file has to be in place before the
 * menu is constructed, because construction loads it and may already write it back.
 */
#include "MenuTestSupport.h"

#include "menu/DlgMainMenu.h"
#include "menu/SettingsFile.h"
#include "ui/Checkbox.h"
#include "ui/DropDownList.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <optional>

namespace fs = std::filesystem;

// ---- the text itself -------------------------------------------------------

TEST(SettingsText, SplitsAtLineFeedsOnly)
{
    struct Case {
        std::string bytes;
        std::vector<std::string> lines;
    };
    // A final line feed ends a line and does not begin an empty one, so "0" and "0\n" split alike.
    // A carriage return stays part of its line, and whatever follows the fifth line is dropped,
    // here B and C. The last case passes its length because the zero byte would otherwise end the
    // string.
    const std::vector<Case> cases = {
        {"", {}},
        {"0", {"0"}},
        {"0\n", {"0"}},
        {"\n", {""}},
        {"\n\n1", {"", "", "1"}},
        {"1\r\n0\r\n", {"1\r", "0\r"}},
        {"1\n0\n1\n1\nA\nB\nC\n", {"1", "0", "1", "1", "A"}},
        {std::string("\0\n\xff", 3), {std::string("\0", 1), "\xff"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(splitSettingsLines(c.bytes), c.lines) << "bytes: " << c.bytes;
    }
}

TEST(SettingsText, OnlyTheSingleByteOneIsOn)
{
    EXPECT_TRUE(switchLineIsOn("1"));
    // The "1\r" entry is why a file with CRLF line ends loads with its switches off.
    for (const char* off : {"0", "", "1\r", "01", "true", " 1", "1 "}) {
        EXPECT_FALSE(switchLineIsOn(off)) << off;
    }
}

TEST(SettingsText, FormatsFiveLines)
{
    // The switches stand in file order: always on top, sound, open on start, run away. Each takes
    // two bytes with its line feed, so the size is 4 * 2 + 6 for "Chibi\n" = 14.
    SettingsValues firstStartWithChibi = {{true, true, true, false}, "Chibi"};
    EXPECT_EQ(formatSettingsText(firstStartWithChibi), "1\n1\n1\n0\nChibi\n");
    EXPECT_EQ(formatSettingsText(firstStartWithChibi).size(), 14u);
    SettingsValues other = {{false, false, false, true}, "Äijä"};
    EXPECT_EQ(formatSettingsText(other), "0\n0\n0\n1\nÄijä\n");
}

// ---- the file through the menu ---------------------------------------------

namespace {

enum class Setup {
    Absent,
    Bytes,
    Directory,
    Sparse
};

// One starting state of "mem.nvk" and what the menu must make of it. In the table, `rewritten` is
// set exactly where the fifth line names a skin the menu offers, because selecting that skin saves
// the file at once.
struct LoadCase {
    const char* name;
    Setup setup;
    std::string bytes;   // Setup::Bytes
    uint64_t sparseSize; // Setup::Sparse
    bool switches[4];    // always on top, sound, open on start, run away
    std::string skin;
    std::optional<std::string> rewritten; // the file's bytes after a rewrite; none: left alone
    const char* logPrefix;                // the start of a line that must be logged once, or null
};

// gtest shows a case by its name.
void PrintTo(const LoadCase& c, std::ostream* os)
{
    *os << c.name;
}

// The case's name as a test name: letters and digits, the rest as "_".
std::string caseName(const ::testing::TestParamInfo<LoadCase>& info)
{
    // Distinct case names must stay distinct after this, since gtest rejects duplicate test names:
    // "no file" and "no-file" would both become "no_file".
    std::string name = info.param.name;
    for (char& c : name) {
        // The cast matters for bytes above 127: isalnum has undefined behaviour for a negative
        // char.
        if (!std::isalnum(static_cast<unsigned char>(c))) {
            c = '_';
        }
    }
    return name;
}

const std::vector<LoadCase>& loadCases()
{
    // A line that is missing keeps its default, while a line that is present but not exactly "1"
    // turns its switch off. So the single "0" changes just the first switch, and the empty file
    // changes nothing. The binary case has the lines "\x01\x00\xff", "1" and "\x80\x81", which
    // give off, on, off, and the fourth switch keeps its default, off.
    static const std::vector<LoadCase> cases = {
        {"no file",
         Setup::Absent,
         "",
         0,
         {true, true, true, false},
         "Tavallinen",
         std::nullopt,
         "could not get mem.nvk size "},
        {"CRLF lines",
         Setup::Bytes,
         "1\r\n1\r\n1\r\n1\r\nChibi\r\n",
         0,
         {false, false, false, false},
         "Tavallinen",
         std::nullopt,
         nullptr},
        {"defaults and Chibi",
         Setup::Bytes,
         "1\n1\n1\n0\nChibi\n",
         0,
         {true, true, true, false},
         "Chibi",
         "1\n1\n1\n0\nChibi\n",
         nullptr},
        {"sound off, run away, Alppisusi",
         Setup::Bytes,
         "1\n0\n1\n1\nAlppisusi\n",
         0,
         {true, false, true, true},
         "Alppisusi",
         "1\n0\n1\n1\nAlppisusi\n",
         nullptr},
        {"saved Tavallinen",
         Setup::Bytes,
         "0\n1\n1\n0\nTavallinen\n",
         0,
         {false, true, true, false},
         "Tavallinen",
         "0\n1\n1\n0\nTavallinen\n",
         nullptr},
        {"single 0, no line feed",
         Setup::Bytes,
         "0",
         0,
         {false, true, true, false},
         "Tavallinen",
         std::nullopt,
         nullptr},
        {"skin folder removed",
         Setup::Bytes,
         "1\n1\n1\n1\nPoistettu\n",
         0,
         {true, true, true, true},
         "Tavallinen",
         std::nullopt,
         nullptr},
        {"more than five lines",
         Setup::Bytes,
         "0\n0\n1\n1\nChibi\nAlppisusi\n1\n\n",
         0,
         {false, false, true, true},
         "Chibi",
         "0\n0\n1\n1\nChibi\n",
         nullptr},
        {"empty file", Setup::Bytes, "", 0, {true, true, true, false}, "Tavallinen", std::nullopt, nullptr},
        {"binary junk",
         Setup::Bytes,
         std::string("\x01\x00\xff\n1\n\x80\x81\n", 9),
         0,
         {false, true, false, false},
         "Tavallinen",
         std::nullopt,
         nullptr},
        {"third line 0 starts closed",
         Setup::Bytes,
         "1\n1\n0\n0\nNope\n",
         0,
         {true, true, false, false},
         "Tavallinen",
         std::nullopt,
         nullptr},
        // Only the first 4 KiB are read: one long first line here.
        {"10 MB file",
         Setup::Bytes,
         std::string(10 * 1024 * 1024, '1'),
         0,
         {false, true, true, false},
         "Tavallinen",
         std::nullopt,
         nullptr},
        {"8 GB sparse file",
         Setup::Sparse,
         "",
         8ull << 30,
         {false, true, true, false},
         "Tavallinen",
         std::nullopt,
         nullptr},
        {"a directory",
         Setup::Directory,
         "",
         0,
         {true, true, true, false},
         "Tavallinen",
         std::nullopt,
         "could not get mem.nvk size "},
    };
    return cases;
}

ino_t inodeOf(const fs::path& path)
{
    struct stat info { };
    // Zero stands for a path that cannot be examined, so a file that is absent both before and
    // after compares as unchanged.
    return stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

} // namespace

class SettingsLoad : public MenuTest, public ::testing::WithParamInterface<LoadCase> {
protected:
    // Puts the case's "mem.nvk" in place.
    void prepare(const LoadCase& c)
    {
        // Made for the absent case too, so that case tests a missing file in an existing folder.
        fs::create_directories(storageDir());
        switch (c.setup) {
        case Setup::Absent: break;
        case Setup::Bytes: writeFile(settingsPath(), c.bytes); break;
        case Setup::Directory: fs::create_directories(settingsPath() / "inside"); break;
        case Setup::Sparse:
            writeFile(settingsPath(), "");
            // truncate needs an existing file, hence the empty one written first. It extends the
            // file to 8 * 2^30 bytes without storing data, and the hole reads as zero bytes. A
            // failed ASSERT leaves just this function, so callers wrap it in
            // ASSERT_NO_FATAL_FAILURE.
            ASSERT_EQ(truncate(settingsPath().c_str(), static_cast<off_t>(c.sparseSize)), 0);
            break;
        }
    }
};

TEST_P(SettingsLoad, StartsFromTheFile)
{
    const LoadCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(prepare(c));
    // Taken before the menu exists, because its constructor may already replace the file.
    const ino_t inodeBefore = inodeOf(settingsPath());

    DlgMainMenu menu;

    expectMenuShows(menu, {c.switches[0], c.switches[1], c.switches[2], c.switches[3], c.skin});
    EXPECT_EQ(menu.isClosed(), !c.switches[2]);
    EXPECT_FALSE(menu.quitRequested());
    if (c.logPrefix) {
        EXPECT_EQ(log.countStartingWith(c.logPrefix), 1) << log.text();
    } else {
        EXPECT_EQ(log.countStartingWith("could not get mem.nvk size "), 0) << log.text();
    }
    // The size message begins with "could not get", so it does not count under this prefix.
    EXPECT_EQ(log.countStartingWith("mem.nvk "), 0) << log.text(); // no read or write failed
    // A missing file is still logged, as the table's prefix demands, but must not appear in the
    // shown text. A directory in its place must.
    if (c.setup == Setup::Absent) {
        EXPECT_EQ(log.shownText(), "") << "a first run has nothing to report";
    } else if (c.setup == Setup::Directory) {
        EXPECT_EQ(log.shownText().rfind("could not get mem.nvk size ", 0), 0u) << log.shownText();
    }

    if (c.rewritten) {
        EXPECT_EQ(readFile(settingsPath()), *c.rewritten);
        EXPECT_EQ(menu.popChangedKey(), "skin_list");
    } else {
        // Untouched: the same file (a save replaces it) or still none.
        EXPECT_EQ(inodeOf(settingsPath()), inodeBefore);
        // The sparse file is judged by its inode alone; comparing contents would mean reading 8
        // GB.
        if (c.setup == Setup::Bytes) {
            EXPECT_EQ(readFile(settingsPath()), c.bytes);
        }
        if (c.setup == Setup::Absent) {
            EXPECT_FALSE(fs::exists(settingsPath()));
        }
    }
    // Each call takes one key off, and an empty string means none is left. A load may therefore
    // announce the skin at most, and never a switch.
    EXPECT_EQ(menu.popChangedKey(), "");
    EXPECT_FALSE(fs::exists(storageDir() / "mem.nvk.tmp"));
}

// The program reads the file before it builds the menu, to show the saved
// skin first: that read names the skin the menu then selects, and the menu
// built from it shows what a menu reading the file shows, with each problem
// reported once.
TEST_P(SettingsLoad, ReadBeforeTheMenuGivesTheSameMenu)
{
    const LoadCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(prepare(c));

    const DlgMainMenu::Start start = DlgMainMenu::readStart();
    EXPECT_EQ(DlgMainMenu::startingSkin(start), c.skin);
    if (c.setup == Setup::Bytes) {
        // What the menu reads from now on is what was read at the start.
        writeFile(settingsPath(), "0\n0\n0\n0\nAlppisusi\n");
    }
    // The file now holds other values, so a menu that read it again would show four switches off
    // and Alppisusi.
    DlgMainMenu menu(menu_png, nullptr, &start);

    expectMenuShows(menu, {c.switches[0], c.switches[1], c.switches[2], c.switches[3], c.skin});
    EXPECT_EQ(menu.isClosed(), !c.switches[2]);
    // One message in total, counting both the early read and the menu. A second read of a missing
    // file would make it two.
    EXPECT_EQ(log.countStartingWith("could not get mem.nvk size "), c.logPrefix ? 1 : 0) << log.text();
    if (c.rewritten) {
        EXPECT_EQ(readFile(settingsPath()), *c.rewritten);
        EXPECT_EQ(menu.popChangedKey(), "skin_list");
    }
    EXPECT_EQ(menu.popChangedKey(), "");
}

TEST_F(MenuTest, StartingSkinIsTheSavedOneOnlyWhenListed)
{
    struct Case {
        const char* settings;
        std::vector<std::string> names;
        const char* skin;
    };
    // The skin counts only as the fifth line and only when it equals a listed name byte for byte.
    // With no names at all the result is empty, not "Tavallinen".
    const Case cases[] = {
        {"1\n1\n1\n1\nKoira\n", {"Tavallinen", "Koira"}, "Koira"},
        {"1\n1\n1\n1\nkoira\n", {"Tavallinen", "Koira"}, "Tavallinen"}, // names match exactly
        {"1\n1\n1\n1\nKoira\r\n", {"Tavallinen", "Koira"}, "Tavallinen"},
        {"1\n1\n1\n1\nKoira", {"Tavallinen", "Koira"}, "Koira"}, // no final line feed
        {"Koira\n", {"Tavallinen", "Koira"}, "Tavallinen"},      // not on the skin's line
        {"", {"Tavallinen"}, "Tavallinen"},
        {"1\n1\n1\n1\nKoira\n", {}, ""},
    };
    for (const Case& c : cases) {
        // Filled in by hand, so the case needs neither a settings file nor skin folders.
        const DlgMainMenu::Start start{c.settings, c.names};
        EXPECT_EQ(DlgMainMenu::startingSkin(start), c.skin) << c.settings;
    }
}

// Both TEST_P bodies above run for each table entry, so a new entry has to hold for both routes.
INSTANTIATE_TEST_SUITE_P(Files, SettingsLoad, ::testing::ValuesIn(loadCases()), caseName);

class SettingsSave : public MenuTest { };

TEST_F(SettingsSave, EveryChangeReplacesTheWholeFile)
{
    DlgMainMenu menu;
    // Starting without a file must not create one; the first change does.
    ASSERT_FALSE(fs::exists(settingsPath()));
    click(menu, menu.soundBox);
    EXPECT_EQ(readFile(settingsPath()), "1\n0\n1\n0\nTavallinen\n");
    // Index 2, counted from 0, is Chibi in the skin list.
    menu.skinList->setSelected(2);
    EXPECT_EQ(readFile(settingsPath()), "1\n0\n1\n0\nChibi\n");
    click(menu, menu.alwaysOnTopBox);
    EXPECT_EQ(readFile(settingsPath()), "0\n0\n1\n0\nChibi\n");
    EXPECT_FALSE(fs::exists(storageDir() / "mem.nvk.tmp"));
    EXPECT_EQ(log.countStartingWith("mem.nvk write failed"), 0) << log.text();
}

TEST_F(SettingsSave, FailedWriteKeepsTheOldFileAndTheChange)
{
    // "Poistettu" is not an offered skin, so starting the menu does not save. The click below is
    // then the first write, which the single failure message relies on.
    const std::string old = "0\n1\n1\n0\nPoistettu\n";
    writeFile(settingsPath(), old);
    // The new text cannot be written beside the file: its temporary name is taken.
    fs::create_directories(storageDir() / "mem.nvk.tmp" / "blocker");

    DlgMainMenu menu;
    click(menu, menu.soundBox);

    EXPECT_EQ(log.countStartingWith("mem.nvk write failed "), 1) << log.text();
    EXPECT_FALSE(menu.soundEnabled());
    EXPECT_EQ(menu.popChangedKey(), "enable_sound");
    EXPECT_EQ(readFile(settingsPath()), old);

    // The next change tries again and succeeds once the way is clear.
    fs::remove_all(storageDir() / "mem.nvk.tmp");
    click(menu, menu.runAwayBox);
    // The sound switch went off in memory when its save failed, so this save carries both changes:
    // 0 1 1 0 becomes 0 0 1 1. The skin is now the one the menu fell back to.
    EXPECT_EQ(readFile(settingsPath()), "0\n0\n1\n1\nTavallinen\n");
    EXPECT_EQ(menu.popChangedKey(), "run_away_from_mouse");
}

TEST_F(SettingsSave, NoStorageFolderLogsAndKeepsTheChange)
{
    // The per-user data folder lies under a regular file: no storage at all.
    writeFile(temp / "plain", "x");
    // Has to come before the menu is built, since set-up already pointed the data folder at a
    // usable place.
    useDataHome(temp / "plain" / "data");

    DlgMainMenu menu;
    // No storage at all is reported with the same message as a missing file, and the menu still
    // starts.
    EXPECT_EQ(log.countStartingWith("could not get mem.nvk size "), 1) << log.text();
    click(menu, menu.runAwayBox);
    EXPECT_EQ(log.countStartingWith("mem.nvk write failed "), 1) << log.text();
    EXPECT_TRUE(menu.runAwayFromMouse());
    EXPECT_EQ(menu.popChangedKey(), "run_away_from_mouse");
}
