#pragma once

#include "menu/MenuLayout.h"
#include "menu/MenuSwitches.h"
#include "skin/BuiltinSkins.h"
#include "ui/Dialog.h"

#include <SDL3/SDL.h>

#include <memory>
#include <string>
#include <vector>

class Button;
class Checkbox;
class DropDownList;
class Item;

// The settings menu: the four switches of MENU_SWITCHES, the skin list and
// two buttons over a fixed background, placed as MenuLayout says. Every
// change of a switch or of the skin is saved to "mem.nvk" at once and its key
// queued for the main loop. The menu also hosts the skin list's pop-ups: it
// draws them over itself, gives them each press first and destroys them once
// they close.
class DlgMainMenu : public Dialog {
public:
    // What a menu starts from: the bytes of "mem.nvk" (empty when it could
    // not be read) and the skins found. Read once, before the menu is built,
    // so that the dog can be shown in the saved skin while the menu's fonts
    // and pictures still load.
    struct Start {
        std::string settings;
        std::vector<std::string> skinNames;
    };
    // Reads the settings file and lists the skins, each reported as the
    // menu would report it.
    static Start readStart(const char* titleRoot = nullptr);
    // The skin a menu built from `start` selects: the saved one when it is
    // listed, otherwise the first listed.
    static std::string startingSkin(const Start& start);

    // Builds the whole menu. `backgroundPng` and `titleRoot` exist for tests:
    // the embedded background and the program's own folder are the defaults.
    // `start`: what readStart gave, when the caller read it already; null
    // reads it here.
    explicit DlgMainMenu(const AssetBlob& backgroundPng = menu_png, const char* titleRoot = nullptr,
                         const Start* start = nullptr);

    // The background, then the controls, the preview and the open pop-ups.
    void draw() override;
    // Open pop-ups see the press first. A press inside one goes to it alone;
    // any other press (which closes it) then reaches the menu's controls.
    void mouseDown(int x, int y) override;
    void mouseUp(int x, int y) override;
    // The wheel scrolls the open pop-up list.
    void mouseWheel(int x, int y, int steps) override;

    bool quitRequested() const;
    void setQuitRequested(bool q);
    bool alwaysOnTop() const;
    bool soundEnabled() const;
    bool runAwayFromMouse() const;
    std::string selectedSkin() const;
    // The check box of the switch MENU_SWITCHES[row].
    Checkbox* switchBox(int row) const;
    // Removes and returns the newest queued key; empty when none is queued.
    std::string popChangedKey();
    // The companion picture shown in the preview well (not owned).
    void setPreview(SDL_Surface* picture);

    // Decodes `png` into the background and makes a drawing surface of its
    // size. False, with a message logged, when that fails.
    bool loadMenuBackground(const AssetBlob& png = menu_png);
    // Reads "mem.nvk" into the controls; a saved skin that is in the list
    // is selected with notification, so it is written back and queued.
    void loadSettings();
    // The same from bytes read already; an empty text changes nothing.
    void applySettings(const std::string& bytes);
    // Writes all five controls to "mem.nvk".
    void saveSettings();
    // Lists the skins again (built in, the program's folder, the user's);
    // the skin in use stays listed and selected even when its folder is gone.
    void refreshSkinList();
    // The names the skin list offers now: the built-in skins, then the
    // folders found, sorted.
    std::vector<std::string> listSkins() const;
    static std::vector<std::string> listSkinsIn(const char* titleRoot);

    // A switch was clicked or the skin selection was set.
    static void controlChanged(void* menu, Item* control);
    static void closeMenuClicked(void* menu);
    static void quitClicked(void* menu);

    std::vector<std::unique_ptr<Dialog>> popups; // drawn in order, fed first
    Checkbox* alwaysOnTopBox;                    // the controls belong to `items`
    Checkbox* soundBox;
    Checkbox* openOnStartBox;
    Checkbox* runAwayBox;
    DropDownList* skinList;
    bool quit;
    std::vector<std::string> changedKeys; // oldest first
    SDL_Surface* preview;                 // not owned
    std::string skinRoot;                 // the program's folder for tests; empty: SDL's default

private:
    // Gives the menu a plain background and surface where it has none.
    void usePlainBackground();
    Checkbox* addSwitch(const MenuSwitch& row);
};
