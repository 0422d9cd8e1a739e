/*
 * Builds the settings menu, fills its controls from saved bytes and turns their callbacks into
 * saves and queued keys. Widgets call plain functions that get the menu as a void pointer;
 * switches and the skin list end up in controlChanged, which writes the whole settings text and
 * queues the control's key for popChangedKey. The controls must exist before settings are applied
 * or saved, because their pointers are used unchecked. Presses and releases reach the pop-ups
 * first, in coordinates relative to each pop-up.
 */
#include "menu/DlgMainMenu.h"

#include "menu/SettingsFile.h"
#include "menu/SettingsStorage.h"
#include "menu/SkinDiscovery.h"
#include "skin/SkinNameOrder.h"
#include "ui/Button.h"
#include "ui/Checkbox.h"
#include "ui/DropDownList.h"
#include "ui/WidgetSurface.h"

#include <SDL3_image/SDL_image.h>

#include <algorithm>
#include <iostream>

namespace {

constexpr int CLOSE_MENU_COLOUR = Button::fromRgb(0xB4C8B4);
constexpr int QUIT_COLOUR = Button::fromRgb(0xC8B4B4);
constexpr Uint8 PLAIN_BACKGROUND_BYTE = 0xFF; // opaque white

// The widgets call back with their own types; the menu's handlers take the
// control as an Item or nothing at all.
void switchClicked(void* menu, Button* source)
{
    DlgMainMenu::controlChanged(menu, source);
}

void skinChanged(void* menu, DropDownList* source)
{
    DlgMainMenu::controlChanged(menu, source);
}

// The skin list is about to open: it offers what is installed now.
void skinListOpens(void* menu, DropDownList*)
{
    static_cast<DlgMainMenu*>(menu)->refreshSkinList();
}

void closeMenuButton(void* menu, Button*)
{
    DlgMainMenu::closeMenuClicked(menu);
}

void quitButton(void* menu, Button*)
{
    DlgMainMenu::quitClicked(menu);
}

// The field that holds the check box of each row of MENU_SWITCHES.
Checkbox* DlgMainMenu::*const SWITCH_FIELDS[MENU_SWITCH_COUNT] = {
    &DlgMainMenu::alwaysOnTopBox,
    &DlgMainMenu::soundBox,
    &DlgMainMenu::openOnStartBox,
    &DlgMainMenu::runAwayBox,
};

// Where a pop-up would take the press itself: its area, edges included.
bool insidePopup(const Dialog* popup, int x, int y)
{
    const int w = popup->surface ? popup->surface->w : 0;
    const int h = popup->surface ? popup->surface->h : 0;
    return x >= 0 && y >= 0 && x <= w && y <= h;
}

} // namespace

DlgMainMenu::Start DlgMainMenu::readStart(const char* titleRoot)
{
    Start start;
    if (!readSettingsFile(start.settings)) {
        start.settings.clear();
    }
    start.skinNames = listSkinsIn(titleRoot);
    return start;
}

std::string DlgMainMenu::startingSkin(const Start& start)
{
    const std::vector<std::string> lines = splitSettingsLines(start.settings);
    const std::vector<std::string>& names = start.skinNames;
    // The skin name is the line after the switches, index 4, so five lines are needed before it
    // can be read; a shorter text or a name not listed gives the first skin.
    if (lines.size() > MENU_SWITCH_COUNT &&
        std::find(names.begin(), names.end(), lines[MENU_SWITCH_COUNT]) != names.end()) {
        return lines[MENU_SWITCH_COUNT];
    }
    return names.empty() ? std::string() : names.front();
}

DlgMainMenu::DlgMainMenu(const AssetBlob& backgroundPng, const char* titleRoot, const Start* start)
    : alwaysOnTopBox(nullptr), soundBox(nullptr), openOnStartBox(nullptr), runAwayBox(nullptr), skinList(nullptr),
      quit(false), preview(nullptr), skinRoot(titleRoot ? titleRoot : "")
{
    if (!loadMenuBackground(backgroundPng)) {
        std::cerr << "Background open failed menu_png! " << SDL_GetError() << "\n";
        usePlainBackground();
    }

    const std::vector<std::string> skinNames = start ? start->skinNames : listSkins();

    for (int row = 0; row < MENU_SWITCH_COUNT; ++row) {
        this->*SWITCH_FIELDS[row] = addSwitch(MENU_SWITCHES[row]);
    }

    skinList = addItem(std::make_unique<DropDownList>(skinNames, &popups, MenuLayout::SKIN_LIST));
    // Selected before the handler is attached, so this default choice cannot run skinChanged and
    // overwrite the saved settings before they are read.
    skinList->setSelected(0);
    skinList->setOnChange(skinChanged, this);
    skinList->setKey("skin_list");
    skinList->setOnOpen(skinListOpens, this);

    addItem(std::make_unique<Button>("Sulje valikko", CLOSE_MENU_COLOUR, MenuLayout::CLOSE_MENU))
        ->setOnClick(closeMenuButton, this);
    addItem(std::make_unique<Button>("Sulje Nalvu", QUIT_COLOUR, MenuLayout::QUIT))->setOnClick(quitButton, this);

    // Comes after the controls are built and connected: selecting the saved skin notifies
    // skinChanged, and saveSettings then reads all five controls.
    if (start) {
        applySettings(start->settings);
    } else {
        loadSettings();
    }

    setClosed(false);
    // Read only after the settings are applied: with no file the box keeps its first-start value,
    // on, and the menu opens; a third line of "0" leaves it closed.
    if (!openOnStartBox->isChecked()) {
        setClosed(true);
    }
    quit = false;
}

Checkbox* DlgMainMenu::addSwitch(const MenuSwitch& row)
{
    Checkbox* box = addItem(std::make_unique<Checkbox>(row.label, 0, row.place));
    // Set before the click handler is attached, so it cannot lead to a save while later controls
    // are still null.
    box->setChecked(row.checkedAtFirstStart);
    box->setOnClick(switchClicked, this);
    box->setKey(row.key);
    return box;
}

Checkbox* DlgMainMenu::switchBox(int row) const
{
    return this->*SWITCH_FIELDS[row];
}

bool DlgMainMenu::loadMenuBackground(const AssetBlob& png)
{
    SDL_IOStream* stream = SDL_IOFromConstMem(png.data, png.size);
    if (!stream) {
        SDL_Log("could not open io for menu_png: %s\n", SDL_GetError());
        return false;
    }
    // Passing true hands the stream to the loader, which closes it on failure too, so no path here
    // closes it.
    SdlSurfacePtr decoded(IMG_Load_IO(stream, true));
    if (!decoded) {
        SDL_Log("could not create pet surface: %s\n", SDL_GetError());
        return false;
    }
    return useBackground(std::move(decoded));
}

void DlgMainMenu::usePlainBackground()
{
    if (!background) {
        background.reset(createWidgetSurface(MenuLayout::WIDTH, MenuLayout::HEIGHT));
        fillSurfaceBytes(background.get(), PLAIN_BACKGROUND_BYTE);
    }
    if (!surface) {
        surface.reset(createWidgetSurface(MenuLayout::WIDTH, MenuLayout::HEIGHT));
    }
    rect.w = MenuLayout::WIDTH;
    rect.h = MenuLayout::HEIGHT;
}

void DlgMainMenu::loadSettings()
{
    std::string bytes;
    if (readSettingsFile(bytes)) {
        applySettings(bytes);
    }
}

void DlgMainMenu::applySettings(const std::string& bytes)
{
    const std::vector<std::string> lines = splitSettingsLines(bytes);
    // The skin comes last because selecting it saves all controls: the switches must hold the
    // file's values by then, or their defaults would be written over them. For "0\n1\n1\n0\nX\n"
    // the boxes become off, on, on, off, and then X is looked up by name.
    for (size_t i = 0; i < lines.size(); ++i) {
        if (i < MENU_SWITCH_COUNT) {
            switchBox(static_cast<int>(i))->setChecked(switchLineIsOn(lines[i]));
        } else {
            skinList->selectByName(lines[i]);
        }
    }
}

void DlgMainMenu::saveSettings()
{
    SettingsValues values;
    for (int row = 0; row < MENU_SWITCH_COUNT; ++row) {
        values.switches[row] = switchBox(row)->isChecked();
    }
    values.skinName = skinList->selectedName();
    writeSettingsFile(formatSettingsText(values));
}

std::vector<std::string> DlgMainMenu::listSkins() const
{
    // Null stands for SDL's default folder; an empty string would be given a slash by
    // discoverSkins and name the root directory.
    return listSkinsIn(skinRoot.empty() ? nullptr : skinRoot.c_str());
}

std::vector<std::string> DlgMainMenu::listSkinsIn(const char* titleRoot)
{
    std::vector<std::string> names;
    // The built-in names go in first because discoverSkins sorts only what follows the names it
    // was given.
    for (const BuiltinSkin& skin : builtinSkins) {
        names.push_back(skin.name);
    }
    discoverSkins(names, titleRoot);
    return names;
}

void DlgMainMenu::refreshSkinList()
{
    std::vector<std::string> names = listSkins();
    const std::string inUse = skinList->selectedName();
    // The missing name is appended at the end, so the list is sorted again past the built-in skins
    // to put it in its place; an empty selection adds nothing.
    if (!inUse.empty() && std::find(names.begin(), names.end(), inUse) == names.end()) {
        names.push_back(inUse);
        sortSkinNames(names, BUILTIN_SKIN_COUNT);
    }
    skinList->setEntries(names);
}

void DlgMainMenu::controlChanged(void* menu, Item* control)
{
    DlgMainMenu* self = static_cast<DlgMainMenu*>(menu);
    // Saving comes before queueing, so whoever takes the key finds the save already attempted. A
    // control without a key is not queued, which keeps the empty string free as popChangedKey's
    // sign for an empty queue.
    self->saveSettings();
    const std::string key = control->getKey();
    if (!key.empty()) {
        self->changedKeys.push_back(key);
    }
}

void DlgMainMenu::closeMenuClicked(void* menu)
{
    static_cast<DlgMainMenu*>(menu)->setClosed(true);
}

void DlgMainMenu::quitClicked(void* menu)
{
    static_cast<DlgMainMenu*>(menu)->quit = true;
}

void DlgMainMenu::draw()
{
    Dialog::draw();
    if (!surface) {
        return;
    }
    if (preview) {
        SDL_Rect at = {MenuLayout::PREVIEW.x, MenuLayout::PREVIEW.y, preview->w, preview->h};
        SDL_BlitSurface(preview, nullptr, surface.get(), &at);
    }
    for (const auto& popup : popups) {
        SDL_Surface* image = popup->render();
        if (!image) {
            continue;
        }
        SDL_Rect at = {popup->rect.x, popup->rect.y, image->w, image->h};
        SDL_BlitSurface(image, nullptr, surface.get(), &at);
    }
}

void DlgMainMenu::mouseDown(int x, int y)
{
    bool takenByPopup = false;
    for (size_t i = 0; i < popups.size();) {
        Dialog* popup = popups[i].get();
        const int px = x - popup->rect.x;
        const int py = y - popup->rect.y;
        // A row can lie over a control (a long list reaches the buttons):
        // such a press is the pop-up's alone.
        if (insidePopup(popup, px, py)) {
            takenByPopup = true;
        }
        popup->mouseDown(px, py);
        if (popup->isClosed()) {
            // Erasing destroys the pop-up and moves the next one to index i, so i stays; stepping
            // on would skip that one.
            popups.erase(popups.begin() + static_cast<std::ptrdiff_t>(i));
        } else {
            ++i;
        }
    }
    if (!takenByPopup) {
        Dialog::mouseDown(x, y);
    }
}

void DlgMainMenu::mouseWheel(int x, int y, int steps)
{
    // The menu's own controls get no wheel event. With a pop-up at (16, 129), the point (20, 140)
    // is passed on as (4, 11).
    for (const auto& popup : popups) {
        popup->mouseWheel(x - popup->rect.x, y - popup->rect.y, steps);
    }
}

void DlgMainMenu::mouseUp(int x, int y)
{
    for (const auto& popup : popups) {
        popup->mouseUp(x - popup->rect.x, y - popup->rect.y);
    }
    // Unlike a press, a release goes to the menu's controls even when it lies over a pop-up.
    Dialog::mouseUp(x, y);
}

bool DlgMainMenu::quitRequested() const
{
    return quit;
}

void DlgMainMenu::setQuitRequested(bool q)
{
    quit = q;
}

bool DlgMainMenu::alwaysOnTop() const
{
    return alwaysOnTopBox->isChecked();
}

bool DlgMainMenu::soundEnabled() const
{
    return soundBox->isChecked();
}

bool DlgMainMenu::runAwayFromMouse() const
{
    return runAwayBox->isChecked();
}

std::string DlgMainMenu::selectedSkin() const
{
    return skinList->selectedName();
}

std::string DlgMainMenu::popChangedKey()
{
    if (changedKeys.empty()) {
        return std::string();
    }
    // Keys queued as A then B come out as B, then A; a setting changed twice is queued twice.
    std::string key = changedKeys.back();
    changedKeys.pop_back();
    return key;
}

void DlgMainMenu::setPreview(SDL_Surface* picture)
{
    // Only the pointer is stored and draw reads through it, so the picture must stay alive until
    // another one or null is set.
    preview = picture;
}
