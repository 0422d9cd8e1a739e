#pragma once

#include "app/CompanionView.h"
#include "app/PetHome.h"
#include "app/PixelScale.h"
#include "app/PointerInput.h"
#include "app/SdlSession.h"
#include "app/SettingsView.h"
#include "app/TrayIcon.h"
#include "app/WindowWalk.h"
#include "menu/DlgMainMenu.h"
#include "pet/Pet.h"
#include "platform/CloseWatch.h"
#include "platform/Desktop.h"
#include "platform/PressCatcher.h"
#include "platform/SingleInstance.h"
#include "sdl/SdlPtr.h"
#include "sound/SoundPlayer.h"

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_render.h>
#include <SDL3/SDL_video.h>

#include <memory>
#include <string>

// The program: start-up, one pass of the main loop after another, shutdown.
// main() owns one App for the life of the process.
//
// Shutdown is the App's destruction, whatever ended the run (a quit, a
// failed start-up, a failed drawing): the members go in the reverse order of
// their declaration below, which is the order the program needs.
class App {
public:
    App() = default;
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Runs the program to its end; returns the process status
    // (0 after a requested quit, 1 after a fatal start-up or drawing failure).
    int run();

    // Start-up; returns -1 to go on into the loop, otherwise the exit status.
    int startup();
    // One pass of the main loop; returns -1 to go on, otherwise the exit status.
    int pass();

    // Pass steps, public so the wiring can be driven step by step in tests.
    void handleEvent(const SDL_Event& event);
    void applyChangedKey();

    // Goes last, after SDL: its frames are plain memory.
    std::unique_ptr<Pet> pet;
    // The skin the Pet was last built or loaded from.
    std::string petSkin;
    // SDL_Quit, then TTF_Quit, once every window and the menu's fonts are gone.
    SdlSession sdl;
    // What the window system is; makes the companion window. Its own
    // connection closes after the views that use it are gone.
    Desktop desktop;
    // A renderer goes before its window.
    SdlWindowPtr settingsWindow;
    SdlRendererPtr settingsRenderer;
    SdlWindowPtr companionWindow;
    SdlRendererPtr companionRenderer;
    SDL_WindowID companionId = 0;
    SDL_WindowID settingsId = 0;
    std::unique_ptr<SettingsView> settingsView;
    std::unique_ptr<CompanionView> companionView;
    // The second press of a double-click where the dog was shown at the first.
    std::unique_ptr<PressCatcher> pressCatcher;
    // Closes of the dog's window that SDL does not report as such.
    std::unique_ptr<CloseWatch> closeWatch;
    // Stopped before the clips that it plays and SDL's audio go.
    SoundPlayer sound;
    // Its widgets hold fonts, so it goes before the text engine.
    std::unique_ptr<DlgMainMenu> menu;
    // Goes first: its entries call back into the menu.
    std::unique_ptr<TrayIcon> tray;
    // The tray icon is still to be made, after the first frame is shown.
    bool trayPending = true;
    // SDL's audio is still to be started, after the first frame is shown.
    bool audioPending = true;
    PointerInput pointer;
    // The dog and the menu on a dense screen: the Pet's position and bounds
    // are in its own pixels, the displays' sizes divided by this.
    PixelScale scale;
    // Asks whether a later start of Nalvu wants the settings shown, or
    // `nalvu --quit` wants Nalvu to end; none in tests.
    SingleInstance* instance = nullptr;
    // The display the dog lives on.
    PetHome home;
    // The user's windows as ground, while that switch is on.
    WindowWalk windowWalk;

private:
    // Sets the Pet's start point and motion bounds from the displays; false,
    // with the reason logged, when a display has no mode to read.
    bool placePetOnDisplays();
    // New motion bounds after a display was added, removed or changed.
    void followDisplays();
    // A press on the dog: for a double-click's time, a second press where
    // the user saw the dog reaches it, whatever the dog shows by then.
    void armPressCatcher();
    // The dog was let go: the display under the pointer becomes its home.
    void dropOnDisplay();
    // Where the settings window first opens (w x h in the desktop's pixels):
    // on the dog's display, clear of the dog.
    bool placeSettings(int w, int h, SDL_Point& at) const;
    // The displays as the Pet counts: in its own pixels, at the drawing scale.
    DisplayLayout modelLayout() const;
};
