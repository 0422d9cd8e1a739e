// Where skins come from: the order the menu shows their names in, and the
// user's own skin folder beside the program's.
#include "skin/SkinFolders.h"
#include "skin/SkinFixtures.h"
#include "skin/SkinLoader.h"
#include "skin/SkinNameOrder.h"
#include "support/LogCapture.h"
#include "support/OutputCapture.h"
#include "support/TempFolder.h"
#include "support/TestFiles.h"

#include <gtest/gtest.h>

#include <SDL3/SDL.h>

namespace fs = std::filesystem;

namespace {

TEST(SkinNameOrder, CaseIgnoredAndNumbersByValue)
{
    struct Case {
        const char* a;
        const char* b; // comes after a
    };
    for (const Case c :
         {Case{"Koira0279", "Koira0401"}, Case{"Koira279", "Koira0401"}, Case{"Koira9", "koira10"},
          Case{"alppi", "Basso"}, Case{"Basso", "chibi"}, Case{"Koira", "Koira2"}, Case{"Koira2", "Koira2b"},
          Case{"a2b9x", "a2b10"}, Case{"x99999999999999999999", "x100000000000000000000"},
          // Names equal but for case or leading zeros keep a fixed order.
          Case{"Nappi", "nappi"}, Case{"N01", "N1"}, Case{"", "a"}, Case{"Zeta", "Äijä"}}) {
        EXPECT_TRUE(skinNameLess(c.a, c.b)) << c.a << " < " << c.b;
        EXPECT_FALSE(skinNameLess(c.b, c.a)) << c.b << " < " << c.a;
    }
    EXPECT_FALSE(skinNameLess("Same", "Same"));

    std::vector<std::string> names = {"Tavallinen", "Alppisusi", "Chibi",     "koira10",
                                      "Koira0401",  "Koira9",    "Koira0279", "abc"};
    sortSkinNames(names, 3);
    EXPECT_EQ(names, (std::vector<std::string>{"Tavallinen", "Alppisusi", "Chibi", "abc", "Koira9", "koira10",
                                               "Koira0279", "Koira0401"}));
}

// A working folder with the program's "skin/" and a private per-user folder.
class UserSkinFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
#ifndef _WIN32
        setEnvironment("XDG_DATA_HOME", (dir.path / "data").string().c_str());
#endif
        ASSERT_TRUE(SDL_Init(0)) << SDL_GetError();
        user = userSkinFolder();
        ASSERT_FALSE(user.empty()) << SDL_GetError();
    }
    void TearDown() override
    {
#ifdef _WIN32
        // The real per-user folder: take away only what the test made.
        fs::remove_all(fs::u8path(user) / "UserFoldersTest");
        fs::remove(fs::u8path(user) / "UserFoldersTest.nvk");
#endif
        SDL_Quit();
    }

    TempWorkDir dir;
    std::string user;
    LogCapture log;
};

TEST_F(UserSkinFolder, UserCopyWinsOverTheProgramsFolder)
{
    const std::string name = "UserFoldersTest";
    EXPECT_EQ(skinFolderFor(name), "skin/");
    writeFile("skin/" + name + ".nvk", fixture::record("stay", "a", 1) + fixture::record("drop", "a", 1));
    fs::create_directories("skin/" + name + "/a");
    EXPECT_EQ(skinFolderFor(name), "skin/");

    // The definition file alone does not make a user copy; the folder does.
    writeFile(fs::u8path(user) / (name + ".nvk"), fixture::record("hang", "b", 1));
    EXPECT_EQ(skinFolderFor(name), "skin/");
    fs::create_directories(fs::u8path(user) / name / "b");
    EXPECT_EQ(skinFolderFor(name), user);

    OutputCapture quiet;
    const LoadedSkin skin = SkinLoader(name, skinFolderFor(name)).load();
    ASSERT_EQ(skin.states.size(), 1u);
    EXPECT_EQ(skin.states[0]->name, "hang");
    // The missing frame is looked for in the user's copy.
    EXPECT_NE(log.text().find(user + name + "/b/1.png"), std::string::npos) << log.text();
}

TEST_F(UserSkinFolder, SkinFolderInsideTheFolderOfTheSettings)
{
    EXPECT_EQ(user, userDataFolder() + "skin/");
    // Names that are no plain folder name never lead into the user's folder
    // (".." there is a folder: the one around it).
    fs::create_directories(fs::u8path(user));
    for (const char* name : {"", ".", "..", "a/b"}) {
        EXPECT_EQ(skinFolderFor(name), "skin/") << name;
    }
    EXPECT_EQ(fs::u8path(user).parent_path().parent_path().filename(), "Nalvu");
}

} // namespace
