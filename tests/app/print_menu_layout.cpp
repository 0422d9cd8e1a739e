// nalvu_menu_layout: prints where the settings menu's controls lie, as one
// JSON object, so that end-to-end tests click where the menu really has them.
#include "menu/MenuLayout.h"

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
    printRect("always_on_top", MenuLayout::ALWAYS_ON_TOP);
    printRect("enable_sound", MenuLayout::SOUND);
    printRect("open_menu_on_start", MenuLayout::OPEN_ON_START);
    printRect("run_away_from_mouse", MenuLayout::RUN_AWAY);
    printRect("skin_list", MenuLayout::SKIN_LIST);
    printRect("close_menu", MenuLayout::CLOSE_MENU);
    printRect("quit", MenuLayout::QUIT);
    std::printf(", \"preview\": [%d, %d]}\n", MenuLayout::PREVIEW.x, MenuLayout::PREVIEW.y);
    return 0;
}
