#pragma once

#include "app/CompanionView.h"
#include "app/PointerInput.h"
#include "app/SettingsView.h"
#include "app/TrayIcon.h"
#include "menu/DlgMainMenu.h"
#include "pet/Pet.h"
#include "sound/SoundPlayer.h"

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_render.h>
#include <SDL3/SDL_video.h>

#include <memory>
#include <string>

// The program: start-up, one pass of the main loop after another, shutdown.
// main() owns one App for the life of the process.
class App {
public:
    App() = default;
    ~App();
    App(const App&) = delete;
    App& operator=(const App&) = delete;

    // Runs the program to its end; returns the process status
    // (0 after a requested quit, 1 after a fatal start-up or drawing failure).
    int run();

    // Start-up; returns -1 to go on into the loop, otherwise the exit status.
    int startup();
    // One pass of the main loop; returns -1 to go on, otherwise the exit status.
    int pass();
    void shutdown();

    // Pass steps, public so the wiring can be driven step by step in tests.
    void handleEvent(const SDL_Event& event);
    void applyChangedKey();

    SDL_Window* companionWindow = nullptr;
    SDL_Window* settingsWindow = nullptr;
    SDL_WindowID companionId = 0;
    SDL_WindowID settingsId = 0;
    SDL_Renderer* companionRenderer = nullptr;
    SDL_Renderer* settingsRenderer = nullptr;

    SoundPlayer sound;
    DlgMainMenu* menu = nullptr; // lives until shutdown()
    std::unique_ptr<Pet> pet;
    TrayIcon* tray = nullptr;
    PointerInput pointer;
    std::unique_ptr<CompanionView> companionView;
    std::unique_ptr<SettingsView> settingsView;

private:
    void placePetOnDisplays();
    // New motion bounds after a display was added, removed or changed.
    void followDisplays();
    int fail(); // releases what start-up made and returns 1
};
