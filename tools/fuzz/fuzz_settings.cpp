// The settings file "mem.nvk" as any bytes: the text helpers (split, switch
// lines, format) and the menu's whole loadSettings path, from the file in the
// per-user folder into the controls and, when a saved skin is found, back to
// disk.
#include "FuzzSupport.h"
#include "menu/DlgMainMenu.h"
#include "menu/SettingsFile.h"
#include "menu/SettingsStorage.h"
#include "ui/Checkbox.h"
#include "ui/DropDownList.h"

#include <SDL3/SDL.h>
#include <SDL3_ttf/SDL_ttf.h>

#include <filesystem>

namespace {

DlgMainMenu* menu = nullptr;
std::string settingsPath;

void checkTextHelpers(const std::string& bytes)
{
    const std::vector<std::string> lines = splitSettingsLines(bytes);
    FUZZ_CHECK(lines.size() <= SETTINGS_LINE_COUNT);
    size_t used = 0;
    for (const std::string& line : lines) {
        FUZZ_CHECK(line.find('\n') == std::string::npos);
        FUZZ_CHECK(bytes.compare(used, line.size(), line) == 0);
        used += line.size() + 1;
    }

    // What is written reads back as the same values.
    SettingsValues values{};
    for (int i = 0; i < MENU_SWITCH_COUNT; ++i) {
        values.switches[i] = i < static_cast<int>(lines.size()) && switchLineIsOn(lines[i]);
    }
    if (lines.size() == SETTINGS_LINE_COUNT) {
        values.skinName = lines[SETTINGS_LINE_COUNT - 1];
    }
    const std::string text = formatSettingsText(values);
    const std::vector<std::string> again = splitSettingsLines(text);
    FUZZ_CHECK(again.size() == SETTINGS_LINE_COUNT);
    for (int i = 0; i < MENU_SWITCH_COUNT; ++i) {
        FUZZ_CHECK(switchLineIsOn(again[i]) == values.switches[i]);
    }
    FUZZ_CHECK(again[SETTINGS_LINE_COUNT - 1] == values.skinName);
}

std::string controlsText()
{
    SettingsValues values{};
    for (int row = 0; row < MENU_SWITCH_COUNT; ++row) {
        values.switches[row] = menu->switchBox(row)->isChecked();
    }
    values.skinName = menu->skinList->selectedName();
    return formatSettingsText(values);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    const std::string& scratch = fuzz::enterScratchFolder();
    const std::string dataHome = scratch + "/data";
    std::filesystem::create_directories(dataHome + "/Kivikorento/Nalvu");
    std::filesystem::create_directories(scratch + "/title/skin/Oma");
    setenv("XDG_DATA_HOME", dataHome.c_str(), 1);
    settingsPath = dataHome + "/Kivikorento/Nalvu/mem.nvk";
    fuzz::silenceSdlLog();
    if (!SDL_Init(0) || !TTF_Init()) {
        fuzz::fail("SDL or SDL_ttf did not start");
    }
    const std::string title = scratch + "/title";
    menu = new DlgMainMenu(menu_png, title.c_str());
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    checkTextHelpers(bytes);

    // Start each input from the menu's first-start state.
    for (int row = 0; row < MENU_SWITCH_COUNT; ++row) {
        menu->switchBox(row)->setChecked(MENU_SWITCHES[row].checkedAtFirstStart);
    }
    menu->skinList->selectByName(BUILTIN_SKIN_NAMES[0]);
    menu->changedKeys.clear();

    fuzz::writeFile(settingsPath, bytes);
    menu->loadSettings();
    const std::string after = fuzz::readFile(settingsPath);
    // Either left alone, or rewritten (a saved skin was found) with exactly
    // what the controls now hold.
    if (menu->changedKeys.empty()) {
        FUZZ_CHECK(after == bytes);
    } else {
        FUZZ_CHECK(menu->changedKeys.size() == 1 && menu->changedKeys[0] == "skin_list");
        FUZZ_CHECK(after == controlsText());
    }
    return 0;
}
