// The walk-on-windows switch in its own file beside mem.nvk.
#include "MenuTestSupport.h"

#include "menu/WalkOnWindowsSetting.h"

#include <fstream>

namespace fs = std::filesystem;

namespace {

class WalkOnWindowsSettingTest : public MenuTest {
protected:
    fs::path file() const { return storageDir() / WalkOnWindowsSetting::FILE_NAME; }
    void write(const std::string& text) const
    {
        fs::create_directories(storageDir());
        // Binary mode keeps CR and LF as the case gives them. The temporary stream closes at the
        // end of the statement, so load() finds the whole text on disk.
        std::ofstream(file(), std::ios::binary) << text;
    }
};

TEST_F(WalkOnWindowsSettingTest, ReadsOnOrOffAndTakesAnythingElseAsOff)
{
    struct Case {
        const char* label;
        const char* text; // null: no file
        bool on;
        bool complaint;
    };
    const Case cases[] = {
        {"no file: a first run", nullptr, false, false},
        {"on", "on\n", true, false},
        {"off", "off\n", false, false},
        {"on without a line end, with spaces and CR", "  on\r\n", true, false},
        {"upper case", "ON\n", false, true},
        {"an empty file", "", false, true},
        {"something else", "kyllä\n", false, true},
        {"two words", "on off\n", false, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // The first case needs the file to be absent, and no case may read what another one wrote.
        fs::remove(file());
        if (c.text) {
            write(c.text);
        }
        log.clear();
        EXPECT_EQ(WalkOnWindowsSetting::load(), c.on);
        // load() gives false both for "off" and for text it does not understand; only this message
        // tells them apart. "ON" loads as off with one complaint, a missing file as off with none.
        EXPECT_EQ(log.count("walk_on_windows.nvk says neither on nor off; the dog walks on the ground line"),
                  c.complaint ? 1 : 0)
            << log.text();
    }
}

TEST_F(WalkOnWindowsSettingTest, SavesBesideTheSettingsWithoutTouchingThem)
{
    const std::string settings = "1\n0\n0\n0\nTavallinen\n";
    // Creates the storage folder for mem.nvk below and leaves an empty setting file, so the first
    // save has a file to replace.
    write("");
    std::ofstream(storageDir() / "mem.nvk", std::ios::binary) << settings;
    // Going back from "off" to "on" makes the text a byte shorter, so a leftover of the longer
    // text would show.
    for (bool on : {true, false, true}) {
        ASSERT_TRUE(WalkOnWindowsSetting::save(on));
        EXPECT_EQ(readFile(file()), on ? "on\n" : "off\n");
        EXPECT_EQ(WalkOnWindowsSetting::load(), on);
    }
    EXPECT_EQ(readFile(storageDir() / "mem.nvk"), settings);
    EXPECT_FALSE(fs::exists(storageDir() / "walk_on_windows.nvk.tmp"));
}

TEST_F(WalkOnWindowsSettingTest, AFileThatCannotBeWrittenIsSaidAndKeepsWhatIsInUse)
{
    // A folder in the file's place.
    fs::create_directories(file());
    // A folder cannot be opened or replaced as a plain file, which makes the save fail without
    // depending on access rights.
    EXPECT_FALSE(WalkOnWindowsSetting::save(true));
    EXPECT_NE(std::string(SDL_GetError()).find("walk_on_windows.nvk not written"), std::string::npos) << SDL_GetError();
    EXPECT_TRUE(fs::is_directory(file()));
    EXPECT_FALSE(WalkOnWindowsSetting::load());
}

} // namespace
