// Starting at login: the entry written and removed, and how a path gets
// into it.

#include "platform/Autostart.h"
#include "platform/AutostartEntry.h"

#include "support/TempFolder.h"
#include "support/TestFiles.h"

#include <SDL3/SDL_error.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// Checks the escaping of a single argument first, then whole entries, where the same path appears
// under several keys with different rules.
TEST(AutostartEntryTest, QuotesAndEscapesThePathForTheExecKey)
{
    // The raw strings show the exact text expected in the file. A backslash is escaped twice, once
    // for the quoted argument and once for the entry's string value, so one in the path becomes
    // four. A dollar sign, backquote or double quote gets one backslash from the quoting, which
    // the second step doubles. A percent sign is doubled without any quotes being added.
    const struct {
        const char* program;
        const char* exec;
    } cases[] = {
        {"/usr/bin/nalvu", "/usr/bin/nalvu"},        {"/home/a b/nalvu", R"("/home/a b/nalvu")"},
        {"/opt/100%/nalvu", "/opt/100%%/nalvu"},     {"/x/$HOME/nalvu", R"("/x/\\$HOME/nalvu")"},
        {"/x/`id`/nalvu", R"("/x/\\`id\\`/nalvu")"}, {"/x/a\"b/nalvu", R"("/x/a\\"b/nalvu")"},
        {"/x/a\\b/nalvu", R"("/x/a\\\\b/nalvu")"},   {"/x/a;rm -rf ~/nalvu", R"("/x/a;rm -rf ~/nalvu")"},
        {"/x/it's/nalvu", R"("/x/it's/nalvu")"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(execArgument(c.program), c.exec) << c.program;
    }
    EXPECT_EQ(autostartEntry("/x/a\nExec=evil", "/x"), "") << "a line break would add a key";
    // The folder is checked as well as the program: a carriage return in it alone empties the
    // entry.
    EXPECT_EQ(autostartEntry("/x/nalvu", "/x\r"), "");
    const std::string entry = autostartEntry("/opt/nalvu/nalvu", "/opt/nalvu");
    // The leading line break ties the match to the start of a line; without it, the TryExec line
    // would satisfy this search too.
    EXPECT_NE(entry.find("\nExec=/opt/nalvu/nalvu\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nPath=/opt/nalvu\n"), std::string::npos) << entry;
    EXPECT_NE(entry.find("\nTryExec=/opt/nalvu/nalvu\n"), std::string::npos) << "skipped once it is gone: " << entry;
    // TryExec follows other rules than Exec: the space stays without quotes, and the backslash is
    // doubled once, not twice.
    EXPECT_NE(autostartEntry("/x/a b\\c/nalvu", "/x").find("\nTryExec=/x/a b\\\\c/nalvu\n"), std::string::npos);
    // Searching backwards from position 0 can match only at the very start, so this tests that the
    // group header comes first.
    EXPECT_EQ(entry.rfind("[Desktop Entry]\n", 0), 0u) << entry;
}

TEST(AutostartEntryTest, PathsDesktopsWouldSkipOrMisreadAreRefusedWithAReason)
{
    // Either path can cause the refusal: the second \xe4 row has a plain program path and a bad
    // folder. The refused byte sequences include an overlong form (C0 AF), a surrogate (ED A0 80)
    // and a lead byte with nothing after it (C3 at the end). A percent sign is refused here
    // although execArgument alone can escape it.
    const struct {
        const char* program;
        const char* folder;
        const char* problem; // empty: written
    } cases[] = {
        {"/home/\xc3\xa4\xc3\xa4ni/nalvu", "/home/\xc3\xa4\xc3\xa4ni", ""},
        {"/x/\xef\xbf\xbd/nalvu", "/x/\xef\xbf\xbd", ""},
        {"/x/\xe4\xe4ni/nalvu", "/x/\xe4\xe4ni", "it is not UTF-8 text"},
        {"/x/nalvu", "/x/\xe4", "it is not UTF-8 text"},
        {"/x/\xc0\xaf/nalvu", "/x", "it is not UTF-8 text"},
        {"/x/\xed\xa0\x80/nalvu", "/x", "it is not UTF-8 text"},
        {"/x/\xc3", "/x", "it is not UTF-8 text"},
        {"/opt/100%/nalvu", "/opt/100%", "it holds a \"%\""},
        {"/x/a\x1b[2J/nalvu", "/x", "it holds a control character"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(entryProblem(c.program, c.folder), c.problem) << c.program;
        // Ties the two functions together: the entry is empty exactly when a problem is reported,
        // so a new refusal must show up in both.
        EXPECT_EQ(autostartEntry(c.program, c.folder).empty(), *c.problem != '\0') << c.program;
    }
}

#ifndef _WIN32
// On Linux the link to a running program gains the ending " (deleted)" once its file is gone. The
// ending is dropped only when the full text names no file: "odd (deleted)" exists and is kept
// whole, while "nalvu (deleted)" does not exist and leads to "nalvu".
TEST(AutostartEntryTest, AProgramFileThatIsGoneIsNeverNamed)
{
    TempFolder scratch("nalvu-autostart");
    const std::string replaced = (scratch.path / "nalvu").string();
    writeFile(replaced, "the new program an upgrade put in place");
    const std::string named = (scratch.path / "odd (deleted)").string();
    writeFile(named, "a program whose name ends so");
    // This file is deliberately not written, so neither the path with the ending nor the one
    // without it exists, and the answer is empty.
    const std::string removed = (scratch.path / "gone").string();
    const struct {
        std::string link;
        std::string program;
    } cases[] = {
        {replaced, replaced}, {replaced + " (deleted)", replaced}, {removed + " (deleted)", ""}, {named, named},
        {" (deleted)", ""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(programBehind(c.link), c.program) << c.link;
    }
}
#endif

#ifndef _WIN32
// A file that cannot be opened gives an empty string, so a missing entry makes the searches below
// fail instead of throwing.
std::string readAll(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Points the configuration folder into a scratch folder, so these tests write their entry there
// and not among the user's own settings.
class AutostartTest : public ::testing::Test {
protected:
    void SetUp() override { setEnvironment("XDG_CONFIG_HOME", config.string().c_str()); }
    void TearDown() override { setEnvironment("XDG_CONFIG_HOME", nullptr); }

    // Turns starting at login on as a start by the launcher at `launcher` (made here) would.
    bool setAutostartFrom(const std::filesystem::path& launcher)
    {
        writeFile(launcher, "#!/bin/sh\n");
        std::filesystem::permissions(launcher, std::filesystem::perms::owner_all);
        setEnvironment("NALVU_LAUNCHER", launcher.string().c_str());
        // The result is held until the variable has been reset, so that a later call in the same
        // test does not still see this launcher.
        const bool set = setAutostart(true);
        setEnvironment("NALVU_LAUNCHER", nullptr);
        return set;
    }

    TempFolder scratch{"nalvu-autostart"};
    // Neither "new" nor "config" exists at first, so turning autostart on has to create the whole
    // chain of folders. The members are initialised in this order, each path from the one before
    // it.
    const std::filesystem::path config = scratch.path / "new" / "config";
    const std::filesystem::path entry = config / "autostart" / "nalvu.desktop";
};

TEST_F(AutostartTest, OnWritesTheEntryForThisProgramAndOffRemovesIt)
{
    EXPECT_EQ(autostartLocation(), entry.string());
    EXPECT_FALSE(autostartEnabled());
    ASSERT_TRUE(setAutostart(true)) << SDL_GetError();
    EXPECT_TRUE(autostartEnabled());
    // Reads the running test program's own path from the system and passes it through
    // execArgument, so the check holds even where the build folder needs quoting.
    const std::string program = std::filesystem::read_symlink("/proc/self/exe").string();
    EXPECT_NE(readAll(entry).find("\nExec=" + execArgument(program) + "\n"), std::string::npos) << readAll(entry);
    ASSERT_TRUE(setAutostart(true)) << "on twice is still on: " << SDL_GetError();

    ASSERT_TRUE(setAutostart(false)) << SDL_GetError();
    EXPECT_FALSE(std::filesystem::exists(entry));
    EXPECT_FALSE(autostartEnabled());
    EXPECT_TRUE(setAutostart(false)) << "off twice is still off: " << SDL_GetError();
}

TEST_F(AutostartTest, TheLauncherThatStartedItIsStartedAtLogin)
{
    // The space in the folder name forces quoting; the expected line spells out the quotes by hand
    // instead of calling execArgument.
    const std::filesystem::path launcher = scratch.path / "nalvu 1.0" / "nalvu";
    ASSERT_TRUE(setAutostartFrom(launcher)) << SDL_GetError();
    EXPECT_NE(readAll(entry).find("\nExec=\"" + launcher.string() + "\"\n"), std::string::npos) << readAll(entry);
}

TEST_F(AutostartTest, ALauncherPathWithAPercentSignIsRefusedWithAMessage)
{
    const std::filesystem::path launcher = scratch.path / "100%" / "nalvu";
    EXPECT_FALSE(setAutostartFrom(launcher));
    // The whole message is compared, so a change to its wording, or to the reason entryProblem
    // gives, has to be made here as well.
    EXPECT_EQ(std::string(SDL_GetError()),
              "the path " + launcher.string() + " cannot be written into a desktop entry: it holds a \"%\"");
    EXPECT_FALSE(autostartEnabled());
}

TEST_F(AutostartTest, AFolderThatCannotBeMadeIsAClearFailure)
{
    // A file where the folder should be stops root too.
    writeFile(config / "autostart", "not a folder");
    EXPECT_FALSE(setAutostart(true));
    // The message has to name the folder that could not be made, not merely say that something
    // failed.
    EXPECT_NE(std::string(SDL_GetError()).find((config / "autostart").string()), std::string::npos) << SDL_GetError();
    EXPECT_FALSE(autostartEnabled());
}
#else
// There is no scratch folder to redirect to here, so the test ends by turning the entry off. The
// second removal shows that off without an entry still succeeds.
TEST(AutostartTest, OnSetsTheRunEntryAndOffRemovesIt)
{
    ASSERT_TRUE(setAutostart(true)) << SDL_GetError();
    EXPECT_TRUE(autostartEnabled());
    ASSERT_TRUE(setAutostart(false)) << SDL_GetError();
    EXPECT_FALSE(autostartEnabled());
    EXPECT_TRUE(setAutostart(false)) << SDL_GetError();
}
#endif

} // namespace
