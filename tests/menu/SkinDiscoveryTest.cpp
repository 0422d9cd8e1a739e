/*
 * Checks which names a search of the skin folder adds behind the built-in ones. Each test lays out
 * folders, files or links below the fixture's title root, and the shared discover() hands the
 * search a fresh list and that root; the last test leaves the root out. The returned list shows
 * what is offered, while the captured log shows which entries were seen on the way.
 */
#include "MenuTestSupport.h"

#include "menu/SkinDiscovery.h"

#include <algorithm>

namespace fs = std::filesystem;

namespace {

const std::vector<std::string> BUILT_IN = builtInThen();

} // namespace

class SkinDiscovery : public MenuTest {
protected:
    std::vector<std::string> discover()
    {
        std::vector<std::string> names = BUILT_IN;
        discoverSkins(names, titleRoot().c_str());
        return names;
    }
};

TEST_F(SkinDiscovery, NoSkinFolderKeepsTheBuiltInSkins)
{
    EXPECT_EQ(discover(), BUILT_IN);
    // The failed listing is logged once, yet nothing may reach the text that is shown.
    EXPECT_EQ(log.countStartingWith("Error enumerating dir "), 1) << log.text();
    EXPECT_EQ(log.shownText(), "") << "a program without extra skins is no fault";
}

TEST_F(SkinDiscovery, DefinitionFileWithoutItsFolderIsNotOffered)
{
    writeFile(titleRoot() / "skin" / "Foo.nvk", "name=stay\n");
    EXPECT_EQ(discover(), BUILT_IN);
    EXPECT_EQ(log.count("is dir"), 0);
    EXPECT_EQ(log.count("dirname skin/ fname Foo.nvk"), 1) << log.text();
}

TEST_F(SkinDiscovery, NamesCompareExactly)
{
    makeSkinFolders({"Chibi", "chibi"});
    writeFile(titleRoot() / "skin" / "chibi.nvk", "");
    const std::vector<std::string> names = discover();
    // "Chibi" is in the list already and is not added twice, whereas "chibi" differs in one letter
    // and counts as new.
    EXPECT_EQ(names, builtInThen({"chibi"}));
    EXPECT_EQ(log.count("is dir"), 2);
    EXPECT_EQ(log.countStartingWith("Error enumerating dir"), 0) << log.text();
}

TEST_F(SkinDiscovery, FoldersFollowTheBuiltInSkinsByTheirUtf8Names)
{
    makeSkinFolders({"Äijä", "Zeta"});
    const std::vector<std::string> names = discover();
    ASSERT_EQ(names.size(), 5u);
    EXPECT_TRUE(std::equal(BUILT_IN.begin(), BUILT_IN.end(), names.begin()));
    std::vector<std::string> found(names.begin() + 3, names.end());
    // The order of a folder listing is not fixed, so the names are sorted first; bytes decide, and
    // "Z" (0x5A) comes before the first byte of "Ä" (0xC3).
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"Zeta", "Äijä"}));
    EXPECT_EQ(log.count("dirname skin/ fname Äijä"), 1) << log.text();
}

#ifndef _WIN32
// What the menu offers, the loader takes: ":" is ordinary here, a name with a
// control byte (which the loader refuses) is not offered. (SDL's storage takes
// no backslash in a path, so such a folder is not listed at all.)
TEST_F(SkinDiscovery, OffersOnlyNamesTheLoaderTakes)
{
    makeSkinFolders({"a:b", "back\\slash", "bad\x01name", "tab\tname"});
    std::vector<std::string> found = discover();
    // Drops the three built-in names, so that only what the folders added is compared.
    found.erase(found.begin(), found.begin() + 3);
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{"a:b"}));
}
#endif

TEST_F(SkinDiscovery, AnEntryThatVanishesIsSkipped)
{
    // A dangling link: listed, but its path information cannot be read.
    fs::create_directories(titleRoot() / "skin");
    fs::create_symlink(temp / "nowhere", titleRoot() / "skin" / "Gone");
    EXPECT_EQ(discover(), BUILT_IN);
    EXPECT_EQ(log.count("dirname skin/ fname Gone"), 1) << log.text();
}

TEST_F(SkinDiscovery, DefaultRootIsTheProgramsFolder)
{
    std::vector<std::string> names = BUILT_IN;
    discoverSkins(names);
    EXPECT_EQ(log.countStartingWith("Error opening title storage"), 0) << log.text();
    // What lies beside the test program is not known here, so the list is only required not to
    // shrink.
    EXPECT_GE(names.size(), BUILT_IN.size());
}
