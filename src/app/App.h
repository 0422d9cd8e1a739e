#pragma once

#include "app/CompanionView.h"
#include "pet/Pet.h"

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_render.h>
#include <SDL3/SDL_video.h>

#include <memory>

// The program: start-up, one pass of the main loop after another, shutdown.
// main() owns one App for the life of the process.
class App {
public:
    // Runs the program to its end; returns the process status
    // (0 after a requested quit, 1 after a fatal start-up or drawing failure).
    int run();

    // Start-up; returns -1 to go on into the loop, otherwise the exit status.
    int startup();
    // One pass of the main loop; returns -1 to go on, otherwise the exit status.
    int pass();
    void shutdown();

    SDL_Window* companionWindow = nullptr;
    SDL_Window* settingsWindow = nullptr;
    SDL_WindowID companionId = 0;
    SDL_WindowID settingsId = 0;
    SDL_Renderer* companionRenderer = nullptr;
    SDL_Renderer* settingsRenderer = nullptr;
    std::unique_ptr<Pet> pet;
    std::unique_ptr<CompanionView> companionView;

    bool quitRequested = false;
    bool dragging = false;
    float grabX = 0;
    float grabY = 0;
    Uint64 lastPressTime = 0;

private:
    void handleEvent(const SDL_Event& event);
    void placePetOnDisplays();
    int fail(); // releases what start-up made and returns 1
};
