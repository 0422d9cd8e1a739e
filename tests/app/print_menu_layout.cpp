// nalvu_menu_layout: prints where the settings menu's controls lie, as one
// JSON object, so that end-to-end tests click where the menu really has them:
// each control's rectangle by its key, and "switches", the switches' keys in
// the order of their lines in the settings file.
#include "menu/MenuLayout.h"
#include "menu/MenuSwitches.h"

#include <cstdio>

namespace {

void printRect(const char* name, const SDL_Rect& r)
{
    std::printf(", \"%s\": [%d, %d, %d, %d]", name, r.x, r.y, r.w, r.h);
}

} // namespace

int main()
{
    std::printf("{\"width\": %d, \"height\": %d", MenuLayout::WIDTH, MenuLayout::HEIGHT);
    std::printf(", \"switches\": [");
    for (int row = 0; row < MENU_SWITCH_COUNT; ++row) {
        std::printf("%s\"%s\"", row == 0 ? "" : ", ", MENU_SWITCHES[row].key);
    }
    std::printf("]");
    for (const MenuSwitch& row : MENU_SWITCHES) {
        printRect(row.key, row.place);
    }
    printRect("skin_list", MenuLayout::SKIN_LIST);
    printRect("close_menu", MenuLayout::CLOSE_MENU);
    printRect("quit", MenuLayout::QUIT);
    std::printf(", \"preview\": [%d, %d]}\n", MenuLayout::PREVIEW.x, MenuLayout::PREVIEW.y);
    return 0;
}
