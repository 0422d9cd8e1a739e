#include "MenuTestSupport.h"

#include "menu/DlgMainMenu.h"
#include "menu/MenuLayout.h"
#include "skin/BuiltinSkins.h"
#include "ui/Button.h"
#include "ui/Checkbox.h"
#include "ui/DropDownList.h"
#include "ui/WidgetSurface.h"

#include <SDL3_image/SDL_image.h>

namespace fs = std::filesystem;

namespace {

void pressAndRelease(DlgMainMenu& menu, int x, int y)
{
    menu.mouseDown(x, y);
    menu.mouseUp(x, y);
}

bool sameRect(const SDL_Rect& a, const SDL_Rect& b)
{
    return a.x == b.x && a.y == b.y && a.w == b.w && a.h == b.h;
}

// The middle of the skin list; its pop-up opens right below it, rows of 20.
constexpr SDL_Point SKIN_LIST_MIDDLE = {MenuLayout::SKIN_LIST.x + MenuLayout::SKIN_LIST.w / 2,
                                        MenuLayout::SKIN_LIST.y + MenuLayout::SKIN_LIST.h / 2};
constexpr int POPUP_TOP = MenuLayout::SKIN_LIST.y + MenuLayout::SKIN_LIST.h;

// The middle of a row of the open pop-up, counted from 0.
constexpr int rowMiddle(int row)
{
    return POPUP_TOP + row * 20 + 10;
}

// Where the pop-up of a list `height` pixels tall lies.
SDL_Rect popupRect(int height)
{
    return SDL_Rect{MenuLayout::SKIN_LIST.x, POPUP_TOP, MenuLayout::SKIN_LIST.w, height};
}

// The drop-down opens on a press and a release inside it.
void openSkinList(DlgMainMenu& menu)
{
    pressAndRelease(menu, SKIN_LIST_MIDDLE.x, SKIN_LIST_MIDDLE.y);
}

} // namespace

class MainMenu : public MenuTest { };

TEST_F(MainMenu, ControlsInTheirPlaces)
{
    DlgMainMenu menu;
    ASSERT_EQ(menu.items.size(), 7u);
    struct Expected {
        const char* label; // of a check box or button; null for the skin list
        const char* key;
        SDL_Rect rect;
    };
    std::vector<Expected> expected;
    for (const MenuSwitch& row : MENU_SWITCHES) {
        expected.push_back({row.label, row.key, row.place});
    }
    expected.push_back({nullptr, "skin_list", MenuLayout::SKIN_LIST});
    expected.push_back({"Sulje valikko", "", MenuLayout::CLOSE_MENU});
    expected.push_back({"Sulje Nalvu", "", MenuLayout::QUIT});
    ASSERT_EQ(expected.size(), menu.items.size());
    for (size_t i = 0; i < menu.items.size(); ++i) {
        SCOPED_TRACE(i);
        Item* item = menu.items[i].get();
        EXPECT_TRUE(sameRect(item->rect, expected[i].rect));
        EXPECT_EQ(item->getKey(), expected[i].key);
        if (expected[i].label) {
            EXPECT_EQ(static_cast<Button*>(item)->getLabel(), expected[i].label);
        }
    }
    for (int row = 0; row < MENU_SWITCH_COUNT; ++row) {
        SCOPED_TRACE(MENU_SWITCHES[row].key);
        EXPECT_EQ(menu.items[size_t(row)].get(), menu.switchBox(row));
        EXPECT_EQ(menu.switchBox(row)->isChecked(), MENU_SWITCHES[row].checkedAtFirstStart);
    }
    EXPECT_EQ(menu.switchBox(0), menu.alwaysOnTopBox);
    EXPECT_EQ(menu.switchBox(1), menu.soundBox);
    EXPECT_EQ(menu.switchBox(2), menu.openOnStartBox);
    EXPECT_EQ(menu.switchBox(3), menu.runAwayBox);
    EXPECT_EQ(menu.items[MENU_SWITCH_COUNT].get(), menu.skinList);
    EXPECT_EQ(static_cast<Button*>(menu.items[5].get())->colour, Button::fromRgb(0xB4C8B4)); // pale green
    EXPECT_EQ(static_cast<Button*>(menu.items[6].get())->colour, Button::fromRgb(0xC8B4B4)); // pale red
    EXPECT_EQ(menu.alwaysOnTopBox->colour, 0);
    EXPECT_EQ(menu.skinList->getEntries(), builtInThen());

    EXPECT_EQ(menu.rect.x, 0);
    EXPECT_EQ(menu.rect.y, 0);
    EXPECT_EQ(menu.rect.w, 232);
    EXPECT_EQ(menu.rect.h, 350);
    ASSERT_NE(menu.render(), nullptr);
    EXPECT_EQ(menu.render()->w, 232);
    EXPECT_EQ(menu.render()->h, 350);
}

TEST_F(MainMenu, FirstStartWritesNothing)
{
    DlgMainMenu menu;
    expectMenuShows(menu, {true, true, true, false, "Tavallinen"});
    EXPECT_FALSE(menu.isClosed());
    EXPECT_FALSE(menu.quitRequested());
    EXPECT_TRUE(menu.changedKeys.empty());
    EXPECT_EQ(menu.popChangedKey(), "");
    EXPECT_FALSE(fs::exists(settingsPath()));
    EXPECT_EQ(menu.preview, nullptr);
}

TEST_F(MainMenu, ChangesAreQueuedAndTakenNewestFirst)
{
    DlgMainMenu menu;
    click(menu, menu.alwaysOnTopBox);
    click(menu, menu.alwaysOnTopBox);
    EXPECT_TRUE(menu.alwaysOnTop());
    click(menu, menu.soundBox);
    menu.skinList->setSelected(1);
    EXPECT_EQ(readFile(settingsPath()), "1\n0\n1\n0\nAlppisusi\n");

    EXPECT_EQ(menu.popChangedKey(), "skin_list");
    EXPECT_EQ(menu.popChangedKey(), "enable_sound");
    EXPECT_EQ(menu.popChangedKey(), "always_on_top");
    EXPECT_EQ(menu.popChangedKey(), "always_on_top");
    EXPECT_EQ(menu.popChangedKey(), "");
}

TEST_F(MainMenu, ControlChangedSavesBeforeQueuing)
{
    DlgMainMenu menu;
    menu.runAwayBox->setChecked(true); // silent: nothing saved yet
    EXPECT_FALSE(fs::exists(settingsPath()));
    DlgMainMenu::controlChanged(&menu, menu.runAwayBox);
    EXPECT_EQ(readFile(settingsPath()), "1\n1\n1\n1\nTavallinen\n");
    EXPECT_EQ(menu.changedKeys, std::vector<std::string>{"run_away_from_mouse"});
}

TEST_F(MainMenu, ButtonsCloseAndQuitWithoutSaving)
{
    DlgMainMenu menu;
    click(menu, menu.items[5].get()); // "Sulje valikko"
    EXPECT_TRUE(menu.isClosed());
    EXPECT_FALSE(menu.quitRequested());
    click(menu, menu.items[6].get()); // "Sulje Nalvu"
    EXPECT_TRUE(menu.quitRequested());
    EXPECT_FALSE(fs::exists(settingsPath()));
    EXPECT_EQ(menu.popChangedKey(), "");

    menu.setQuitRequested(false);
    EXPECT_FALSE(menu.quitRequested());
    menu.setClosed(false);
    EXPECT_FALSE(menu.isClosed());
}

TEST_F(MainMenu, PreviewDrawnInTheWell)
{
    DlgMainMenu menu;
    const SDL_Point well = MenuLayout::PREVIEW;
    const Rgba before = pixelAt(menu.render(), well.x - 1, well.y - 1);
    const SdlSurfacePtr picture(createWidgetSurface(4, 3));
    ASSERT_NE(picture, nullptr);
    SDL_FillSurfaceRect(picture.get(), nullptr, SDL_MapSurfaceRGBA(picture.get(), 255, 0, 0, 255));
    menu.setPreview(picture.get());
    SDL_Surface* out = menu.render();
    const Rgba red{255, 0, 0, 255};
    EXPECT_EQ(pixelAt(out, well.x, well.y), red);
    EXPECT_EQ(pixelAt(out, well.x + 3, well.y + 2), red);
    EXPECT_NE(pixelAt(out, well.x + 4, well.y + 2), red);
    EXPECT_NE(pixelAt(out, well.x + 3, well.y + 3), red);
    EXPECT_EQ(pixelAt(out, well.x - 1, well.y - 1), before);
    menu.setPreview(nullptr);
}

TEST_F(MainMenu, SkinListPopupIsHostedOnTop)
{
    DlgMainMenu menu;
    openSkinList(menu);
    ASSERT_EQ(menu.popups.size(), 1u);
    Dialog* popup = menu.popups[0].get();
    EXPECT_TRUE(sameRect(popup->rect, popupRect(60)));

    // Drawn over the menu at its rect.
    SDL_Surface* out = menu.render();
    SDL_Surface* own = popup->render();
    for (int y : {0, 25, 59}) {
        for (int x : {0, 100, 199}) {
            EXPECT_EQ(pixelAt(out, popup->rect.x + x, popup->rect.y + y), pixelAt(own, x, y)) << x << "," << y;
        }
    }

    // A press on the third row chooses Chibi and closes the pop-up.
    menu.mouseDown(SKIN_LIST_MIDDLE.x, POPUP_TOP + 50);
    EXPECT_TRUE(menu.popups.empty());
    EXPECT_EQ(menu.selectedSkin(), "Chibi");
    EXPECT_EQ(readFile(settingsPath()), "1\n1\n1\n0\nChibi\n");
    menu.mouseUp(SKIN_LIST_MIDDLE.x, POPUP_TOP + 50);
    EXPECT_TRUE(menu.popups.empty());
    EXPECT_EQ(menu.popChangedKey(), "skin_list");
    EXPECT_EQ(menu.popChangedKey(), "");
}

// The list offers what is installed when it opens, in the program's folder
// and the user's, sorted: skins added or removed since show or go.
TEST_F(MainMenu, SkinListIsReadAgainEachTimeItOpens)
{
    using Names = std::vector<std::string>;
    makeSkinFolders({"Koira10"});
    DlgMainMenu menu(menu_png, titleRoot().string().c_str());
    EXPECT_EQ(menu.skinList->entries, builtInThen({"Koira10"}));

    makeSkinFolders({"koira9"});
    fs::create_directories(storageDir() / "skin" / "Koira0400");
    fs::create_directories(storageDir() / "skin" / "Koira10"); // in both folders: listed once
    openSkinList(menu);
    const Names now = builtInThen({"koira9", "Koira10", "Koira0400"});
    EXPECT_EQ(menu.skinList->entries, now);
    ASSERT_EQ(menu.popups.size(), 1u);
    EXPECT_TRUE(sameRect(menu.popups[0]->rect, popupRect(120)));

    // The last row is the new skin of the user's folder.
    menu.mouseDown(SKIN_LIST_MIDDLE.x, rowMiddle(5));
    menu.mouseUp(SKIN_LIST_MIDDLE.x, rowMiddle(5));
    EXPECT_EQ(menu.selectedSkin(), "Koira0400");
    EXPECT_EQ(menu.popChangedKey(), "skin_list");

    // Both go; the one in use stays listed and selected while it is worn.
    fs::remove_all(titleRoot() / "skin" / "koira9");
    fs::remove_all(storageDir() / "skin" / "Koira0400");
    openSkinList(menu);
    EXPECT_EQ(menu.skinList->entries, builtInThen({"Koira10", "Koira0400"}));
    EXPECT_EQ(menu.selectedSkin(), "Koira0400");
    EXPECT_EQ(menu.popChangedKey(), "");
    menu.mouseDown(SKIN_LIST_MIDDLE.x, rowMiddle(BUILTIN_SKIN_COUNT));
    menu.mouseUp(SKIN_LIST_MIDDLE.x, rowMiddle(BUILTIN_SKIN_COUNT));
    EXPECT_EQ(menu.selectedSkin(), "Koira10");
    openSkinList(menu);
    EXPECT_EQ(menu.skinList->entries, builtInThen({"Koira10"}));
}

TEST_F(MainMenu, WheelScrollsTheOpenList)
{
    std::vector<std::string> many;
    for (int i = 1; i <= 30; ++i) {
        many.push_back("Koira" + std::to_string(i));
    }
    makeSkinFolders(many);
    DlgMainMenu menu(menu_png, titleRoot().string().c_str());
    menu.mouseWheel(50, 50, -1); // no list open: nothing happens
    openSkinList(menu);
    ASSERT_EQ(menu.popups.size(), 1u);
    // Two notches toward the user, over the list or beside it, show six rows further down.
    menu.mouseWheel(SKIN_LIST_MIDDLE.x, POPUP_TOP + 50, -1);
    menu.mouseWheel(5, 5, -1);
    menu.mouseDown(SKIN_LIST_MIDDLE.x, POPUP_TOP + 10);
    EXPECT_EQ(menu.selectedSkin(), "Koira4"); // row 6: after the three built-in skins
}

TEST_F(MainMenu, PressOutsideThePopupClosesItAndReachesTheControls)
{
    DlgMainMenu menu;
    openSkinList(menu);
    ASSERT_EQ(menu.popups.size(), 1u);
    click(menu, menu.alwaysOnTopBox);
    EXPECT_TRUE(menu.popups.empty());
    EXPECT_FALSE(menu.alwaysOnTop());
    EXPECT_EQ(menu.selectedSkin(), "Tavallinen");
    EXPECT_EQ(menu.popChangedKey(), "always_on_top");
    EXPECT_EQ(menu.popChangedKey(), "");

    // A press on the drop-down itself closes the open list and the release
    // opens a new one.
    openSkinList(menu);
    ASSERT_EQ(menu.popups.size(), 1u);
    menu.mouseDown(SKIN_LIST_MIDDLE.x, SKIN_LIST_MIDDLE.y);
    EXPECT_TRUE(menu.popups.empty());
    menu.mouseUp(SKIN_LIST_MIDDLE.x, SKIN_LIST_MIDDLE.y);
    ASSERT_EQ(menu.popups.size(), 1u);
}

TEST_F(MainMenu, PopupRowOverTheQuitButtonDoesNotQuit)
{
    makeSkinFolders({"S4", "S5", "S6", "S7", "S8", "S9", "S10"});
    DlgMainMenu menu(menu_png, titleRoot().c_str());
    ASSERT_EQ(menu.skinList->getEntries().size(), 10u);
    openSkinList(menu);
    ASSERT_EQ(menu.popups.size(), 1u);
    EXPECT_TRUE(sameRect(menu.popups[0]->rect, popupRect(200)));

    // The last row, over "Sulje Nalvu".
    const int bottom = POPUP_TOP + 200; // the pop-up's bottom edge
    const SDL_Point lastRow = {50, bottom - 4};
    ASSERT_TRUE(SDL_PointInRect(&lastRow, &MenuLayout::QUIT));
    menu.mouseDown(lastRow.x, lastRow.y);
    EXPECT_TRUE(menu.popups.empty());
    EXPECT_EQ(menu.selectedSkin(), "S10");
    EXPECT_FALSE(static_cast<Button*>(menu.items[6].get())->pressed);
    menu.mouseUp(lastRow.x, lastRow.y);
    EXPECT_FALSE(menu.quitRequested());
    EXPECT_EQ(menu.popChangedKey(), "skin_list");
    EXPECT_EQ(menu.popChangedKey(), "");

    // The pop-up's bottom edge still belongs to it (edges count as inside).
    openSkinList(menu);
    menu.mouseDown(lastRow.x, bottom);
    menu.mouseUp(lastRow.x, bottom);
    EXPECT_FALSE(menu.quitRequested());
    EXPECT_EQ(menu.popups.size(), 1u);
    // One pixel below it the press is the menu's again.
    pressAndRelease(menu, lastRow.x, bottom + 1);
    EXPECT_TRUE(menu.popups.empty());
    EXPECT_TRUE(menu.quitRequested());
}

TEST_F(MainMenu, UnusableBackgroundStillGivesAWorkingMenu)
{
    static const unsigned char junk[] = {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'};
    struct Case {
        const char* name;
        AssetBlob blob;
        const char* logPrefix;
    };
    const Case cases[] = {
        {"missing", AssetBlob{nullptr, 0}, "could not open io for menu_png: "},
        {"undecodable", AssetBlob{junk, sizeof junk}, "could not create pet surface: "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(settingsPath());
        log.clear();
        OutputCapture errors(OutputCapture::STANDARD_ERROR);
        DlgMainMenu menu(c.blob);
        const std::string err = errors.text();
        EXPECT_EQ(log.countStartingWith(c.logPrefix), 1) << log.text();
        EXPECT_EQ(err.rfind("Background open failed menu_png! ", 0), 0u) << err;
        EXPECT_EQ(err.back(), '\n');

        EXPECT_EQ(menu.rect.w, 232);
        EXPECT_EQ(menu.rect.h, 350);
        ASSERT_NE(menu.background, nullptr);
        SDL_Surface* out = menu.render();
        ASSERT_NE(out, nullptr);
        EXPECT_EQ(out->w, 232);
        EXPECT_EQ(out->h, 350);
        EXPECT_EQ(pixelAt(out, 2, 2), (Rgba{255, 255, 255, 255}));
        click(menu, menu.soundBox);
        EXPECT_FALSE(menu.soundEnabled());
        openSkinList(menu);
        EXPECT_EQ(menu.popups.size(), 1u);
        menu.render();
    }
}

TEST_F(MainMenu, EmbeddedBackgroundIsDrawnFirst)
{
    OutputCapture errors(OutputCapture::STANDARD_ERROR);
    DlgMainMenu menu;
    EXPECT_EQ(errors.text(), "");
    ASSERT_NE(menu.background, nullptr);
    EXPECT_EQ(menu.background->w, 232);
    EXPECT_EQ(menu.background->h, 350);
    SDL_Surface* out = menu.render();
    SDL_Surface* bg = SDL_ConvertSurface(menu.background.get(), out->format);
    ASSERT_NE(bg, nullptr);
    // Corners and the inside of the preview well carry no control.
    for (auto p : {SDL_Point{0, 0}, SDL_Point{231, 0}, SDL_Point{100, 200}, SDL_Point{231, 349}}) {
        EXPECT_EQ(pixelAt(out, p.x, p.y), pixelAt(bg, p.x, p.y)) << p.x << "," << p.y;
    }
    SDL_DestroySurface(bg);
}

// The whole menu as a user sees it, with the built-in dog as its preview,
// written to the build tree as a test artefact to look at: artifacts/menu.png.
TEST_F(MainMenu, RendersAFinishedMenuAsATestArtefact)
{
    const AssetList& paikka = builtinSkins[0].frameLists[lookupImageIndex("paikka")];
    ASSERT_GT(paikka.count, 0u);
    const SdlSurfacePtr decoded(IMG_Load_IO(SDL_IOFromConstMem(paikka.items[0].data, paikka.items[0].size), true));
    ASSERT_NE(decoded, nullptr) << SDL_GetError();
    const SdlSurfacePtr dog(SDL_ConvertSurface(decoded.get(), SDL_PIXELFORMAT_ABGR8888));
    ASSERT_NE(dog, nullptr);

    DlgMainMenu menu;
    menu.setPreview(dog.get());
    SDL_Surface* out = menu.render();
    const fs::path folder = fs::path(NALVU_BINARY_DIR) / "artifacts";
    fs::create_directories(folder);
    EXPECT_TRUE(IMG_SavePNG(out, (folder / "menu.png").string().c_str())) << SDL_GetError();

    // Every label is drawn: dark text pixels right of each box and on each button.
    auto darkPixels = [&](int x0, int y0, int w, int h) {
        int n = 0;
        for (int y = y0; y < y0 + h; ++y) {
            for (int x = x0; x < x0 + w; ++x) {
                n += pixelAt(out, x, y).r < 80; // the red of a dark pixel
            }
        }
        return n;
    };
    for (const MenuSwitch& row : MENU_SWITCHES) {
        const SDL_Rect& r = row.place;
        // right of the box (as wide as the switch is high) and a gap
        EXPECT_GT(darkPixels(r.x + r.h + 8, r.y, 150, r.h), 20) << "label of the switch at y " << r.y;
    }
    const SDL_Rect skin = MenuLayout::SKIN_LIST;
    EXPECT_GT(darkPixels(skin.x + 8, skin.y + 4, 100, 17), 20) << "the selected skin's name";
    for (const SDL_Rect& b : {MenuLayout::QUIT, MenuLayout::CLOSE_MENU}) {
        EXPECT_GT(darkPixels(b.x + 2, b.y + 6, 90, 15), 20) << "the label of the button at x " << b.x;
    }
    // The dog stands in the preview well: opaque dog pixels inside the well,
    // which is as large as a frame.
    const SDL_Point well = MenuLayout::PREVIEW;
    const Rgba ground = pixelAt(out, well.x + 43, well.y + 7);
    int dogPixels = 0;
    for (int y = well.y; y < well.y + dog->h; ++y) {
        for (int x = well.x; x < well.x + dog->w; ++x) {
            dogPixels += pixelAt(out, x, y) != ground;
        }
    }
    EXPECT_GT(dogPixels, 500);
    menu.setPreview(nullptr);
}
