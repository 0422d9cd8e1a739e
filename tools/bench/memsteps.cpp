// nalvu_bench_memsteps [skin]
//
// Nalvu's start-up and first seconds, one step at a time, for tools/bench/
// memory.py: before each stop it prints "step <what was just done>" and
// stops itself (SIGSTOP), so the memory read while it stands still belongs to
// the steps so far. It builds the program's own objects in the order App's
// start-up does, with the same settings folder (XDG_DATA_HOME), then runs the
// main loop's passes with the menu closed, opens the menu, and closes it.
// After the name, a tab and how long the step took in ms (the first: since
// main began). Lines that do not start with "step " are figures it knows from
// inside: the bytes of the skin's decoded frames and of the menu's surfaces.

#include "app/App.h"
#include "ui/Item.h"

#include <SDL3/SDL.h>
#include <SDL3_ttf/SDL_ttf.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>

namespace {

// When the step under way began: right after the previous stop.
std::chrono::steady_clock::time_point stepStart = std::chrono::steady_clock::now();

// Reports the step and how long it took (wall clock), then stops.
void step(const char* what)
{
    const std::chrono::duration<double, std::milli> took = std::chrono::steady_clock::now() - stepStart;
    std::printf("step %s\t%.1f\n", what, took.count());
    std::fflush(stdout);
    std::raise(SIGSTOP);
    stepStart = std::chrono::steady_clock::now();
}

size_t surfaceBytes(const SDL_Surface* s)
{
    return s ? static_cast<size_t>(s->pitch) * static_cast<size_t>(s->h) : 0;
}

// Runs the main loop's passes for `ms` milliseconds.
bool passes(App& app, Uint64 ms)
{
    const Uint64 end = SDL_GetTicks() + ms;
    while (SDL_GetTicks() < end) {
        if (app.pass() >= 0) {
            return false;
        }
    }
    return true;
}

void printSkinBytes(const Pet& pet)
{
    size_t bytes = 0;
    size_t frames = 0;
    for (const auto& state : pet.states) {
        for (const auto& frame : state->frames) {
            bytes += surfaceBytes(frame.get());
            frames += frame ? 1 : 0;
        }
    }
    std::printf("the skin's decoded frames: %zu frames, %.2f MB of pixels\n", frames, bytes / 1048576.0);
}

void printMenuBytes(const DlgMainMenu& menu)
{
    size_t items = 0;
    for (const auto& item : menu.items) {
        items += surfaceBytes(item->surface);
    }
    std::printf("the menu's surfaces: background %.2f MB, drawing surface %.2f MB, controls' current looks %.2f MB\n",
                surfaceBytes(menu.background.get()) / 1048576.0, surfaceBytes(menu.surface.get()) / 1048576.0,
                items / 1048576.0);
}

} // namespace

int main(int argc, char* argv[])
{
    (void)argc;
    (void)argv;
    App app;
    step("exec: the program and its libraries loaded");

    Desktop::prepare();
    app.sdl.start();
    if (!SDL_Init(SDL_INIT_VIDEO)) {
        std::printf("SDL_Init: %s\n", SDL_GetError());
        return 1;
    }
    app.desktop.detect();
    step("SDL_Init (video; audio follows the first frame)");
    if (!TTF_Init()) {
        return 1;
    }
    step("TTF_Init");

    app.companionWindow.reset(app.desktop.createCompanionWindow("Nalvu", 10, 10,
                                                                SDL_WINDOW_TRANSPARENT | SDL_WINDOW_UTILITY |
                                                                    SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_BORDERLESS |
                                                                    SDL_WINDOW_NOT_FOCUSABLE));
    app.settingsWindow.reset(SDL_CreateWindow("Nalvun asetukset", 10, 10, SDL_WINDOW_HIDDEN));
    if (!app.companionWindow || !app.settingsWindow) {
        return 1;
    }
    app.companionId = SDL_GetWindowID(app.companionWindow.get());
    app.settingsId = SDL_GetWindowID(app.settingsWindow.get());
    app.companionRenderer.reset(app.desktop.createCompanionRenderer(app.companionWindow.get()));
    SDL_SetRenderDrawColor(app.companionRenderer.get(), 0, 0, 0, 0);
    app.settingsRenderer.reset(SDL_CreateRenderer(app.settingsWindow.get(), nullptr));
    step("the two windows and their renderers");

    const DlgMainMenu::Start saved = DlgMainMenu::readStart();
    app.petSkin = DlgMainMenu::startingSkin(saved);
    app.pet = std::make_unique<Pet>(app.petSkin);
    int count = 0;
    const SdlArray<SDL_DisplayID> displays(SDL_GetDisplays(&count));
    const SDL_DisplayMode* mode = (displays && count > 0) ? SDL_GetCurrentDisplayMode(displays[count - 1]) : nullptr;
    if (mode) {
        app.pet->x = mode->w / 2;
        app.pet->y = mode->h / 2;
        app.pet->screenWidth = mode->w;
        app.pet->screenHeight = mode->h;
    }
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    const std::string pickedSkin = "the Pet, skin " + app.petSkin;
    step(pickedSkin.c_str());
    printSkinBytes(*app.pet);

    app.companionView =
        std::make_unique<CompanionView>(app.companionWindow.get(), app.companionRenderer.get(), app.desktop);
    // The first frame is shown before the menu is built.
    if (!app.companionView->show(app.pet->currentFrame(), app.pet->x, app.pet->y)) {
        return 1;
    }
    step("the first frame shown");

    app.menu = std::make_unique<DlgMainMenu>(menu_png, nullptr, &saved);
    const bool startsOpen = !app.menu->isClosed();
    // Held closed until its step below, so each step shows its own share.
    app.menu->setClosed(true);
    step("the settings menu");
    printMenuBytes(*app.menu);
    app.settingsView = std::make_unique<SettingsView>(app.settingsWindow.get(), app.settingsRenderer.get());
    app.pointer.companionId = app.companionId;
    // The first pass starts the clocks, then makes the tray icon.
    if (app.pass() >= 0) {
        return 1;
    }
    step(!app.tray                  ? "the first pass, no tray icon"
         : app.tray->statusNotifier ? "the first pass + tray icon (bus item)"
         : app.tray->embedded       ? "the first pass + tray icon (own window in the X tray)"
         : app.tray->watch          ? "the first pass, no panel: watching for one"
         : app.tray->tray           ? "the first pass + tray icon (SDL's)"
                                    : "the first pass, no tray icon");
    if (!passes(app, 3000)) {
        return 1;
    }
    step("3 s of passes, menu closed");

    app.menu->setClosed(false);
    if (!passes(app, 1000)) {
        return 1;
    }
    step("menu opened, 1 s of passes");
    app.menu->setClosed(true);
    if (!passes(app, 2000)) {
        return 1;
    }
    step("menu closed again, 2 s of passes");
    std::printf("(the settings file asks for the menu %s at start)\n", startsOpen ? "open" : "closed");
    return 0;
}
