#pragma once

#include "support/LogCapture.h"
#include "support/OutputCapture.h"
#include "support/Pixels.h"
#include "support/TempFolder.h"
#include "support/TestFiles.h"

#include <SDL3/SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

class DlgMainMenu;
class Item;

// A fresh temporary folder for each test as SDL's per-user data folder,
// SDL and SDL_ttf started with it, and every SDL_Log line collected.
class MenuTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Points SDL's per-user data folder at `folder`.
    static void useDataHome(const std::filesystem::path& folder);
    // The folder that holds "mem.nvk".
    std::filesystem::path storageDir() const;
    std::filesystem::path settingsPath() const;
    // A folder to use as the program's own folder, for skin discovery.
    std::filesystem::path titleRoot() const;
    // Creates the directories "skin/<name>" under titleRoot().
    void makeSkinFolders(const std::vector<std::string>& names) const;

    TempFolder scratch{"nalvu-menu"};
    const std::filesystem::path temp = scratch.path;
    LogCapture log;
};

// The skin list as the menu offers it: the built-in skins, then `folders`.
std::vector<std::string> builtInThen(const std::vector<std::string>& folders = {});

// Press and release in the middle of an item of the menu, as a click does.
void click(DlgMainMenu& menu, Item* item);

// What the menu shows: its four switches (always on top, sound, open on
// start, run away) and the selected skin.
struct MenuSettings {
    bool alwaysOnTop, sound, openOnStart, runAway;
    std::string skin;
};
void expectMenuShows(DlgMainMenu& menu, const MenuSettings& expected);
