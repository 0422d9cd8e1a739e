/*
 * Gives each menu test its own folders, a running SDL and SDL_ttf, and a few shared steps. Set-up
 * has to run before a menu is built, since it redirects the data folder; tear-down stops the
 * libraries in reverse order. The path helpers build on the same temporary folder.
 */
#include "MenuTestSupport.h"

#include "assets/BuiltinNames.h"
#include "menu/DlgMainMenu.h"
#include "ui/Checkbox.h"

#include <SDL3_ttf/SDL_ttf.h>

namespace fs = std::filesystem;

void MenuTest::SetUp()
{
    fs::create_directories(temp / "data");
    fs::create_directories(titleRoot());
    // Storage, surfaces and fonts need no SDL subsystem, so no video driver either.
    ASSERT_TRUE(SDL_Init(0)) << SDL_GetError();
    // SDL's user storage lives under $XDG_DATA_HOME/<org>/<app>/.
    useDataHome(temp / "data");
    ASSERT_TRUE(TTF_Init()) << SDL_GetError();
}

void MenuTest::TearDown()
{
    TTF_Quit();
    SDL_Quit();
}

void MenuTest::useDataHome(const fs::path& folder)
{
    setEnvironment("XDG_DATA_HOME", folder.string().c_str());
}

fs::path MenuTest::storageDir() const
{
    return temp / "data" / "Kivikorento" / "Nalvu";
}

fs::path MenuTest::settingsPath() const
{
    return storageDir() / "mem.nvk";
}

fs::path MenuTest::titleRoot() const
{
    return temp / "program";
}

void MenuTest::makeSkinFolders(const std::vector<std::string>& names) const
{
    for (const std::string& name : names) {
        // Names are taken as UTF-8. A name given twice does no harm, since an existing folder is
        // accepted.
        fs::create_directories(titleRoot() / "skin" / fs::u8path(name));
    }
}

std::vector<std::string> builtInThen(const std::vector<std::string>& folders)
{
    std::vector<std::string> names(std::begin(BUILTIN_SKIN_NAMES), std::end(BUILTIN_SKIN_NAMES));
    names.insert(names.end(), folders.begin(), folders.end());
    return names;
}

void click(DlgMainMenu& menu, Item* item)
{
    // Copied before the press, so the release lands on the same point even if the press moves the
    // item. An item at x 10 with width 15 is hit at 10 + 7 = 17.
    const SDL_Rect r = item->rect;
    menu.mouseDown(r.x + r.w / 2, r.y + r.h / 2);
    menu.mouseUp(r.x + r.w / 2, r.y + r.h / 2);
}

void expectMenuShows(DlgMainMenu& menu, const MenuSettings& expected)
{
    EXPECT_EQ(menu.alwaysOnTop(), expected.alwaysOnTop);
    EXPECT_EQ(menu.soundEnabled(), expected.sound);
    EXPECT_EQ(menu.openOnStartBox->isChecked(), expected.openOnStart);
    EXPECT_EQ(menu.runAwayFromMouse(), expected.runAway);
    EXPECT_EQ(menu.selectedSkin(), expected.skin);
}
