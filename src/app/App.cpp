#include "app/App.h"

#include "app/SettingsPlacement.h"
#include "menu/WalkOnWindowsSetting.h"
#include "platform/DisplayLoss.h"
#include "platform/Displays.h"
#include "platform/HangUp.h"
#include "platform/ModeSwitches.h"

#include <SDL3/SDL.h>
#include <SDL3_ttf/SDL_ttf.h>

#include <vector>

namespace {
constexpr int INITIAL_WINDOW_SIZE = 10;
// Motion bounds used when SDL reports no display at all.
constexpr int FALLBACK_SCREEN_WIDTH = 1920;
constexpr int FALLBACK_SCREEN_HEIGHT = 1080;
// How long a replaced picture of the dog may still have been what the user
// pressed on: a few passes of the main loop.
constexpr Uint64 RECENTLY_REPLACED_MS = 100;
// Room kept for a window manager's frame around the settings window while
// its real size is not known, and between the window and the dog (in the
// dog's pixels).
constexpr int SETTINGS_FRAME_TITLE = 32;
constexpr int SETTINGS_FRAME_SIDE = 6;
constexpr int SETTINGS_GAP = 16;

// When the display is lost: the tray icon goes, and its temporary files with it.
void dropTrayIcon(void* app)
{
    static_cast<App*>(app)->trayPending = false;
    static_cast<App*>(app)->tray.reset();
}
} // namespace

int App::run()
{
    int status = startup();
    while (status < 0) {
        status = pass();
    }
    return status;
}

int App::startup()
{
    Desktop::prepare();
    sdl.start();
    // Audio follows the first frame (see pass()).
    if (!SDL_Init(SDL_INIT_VIDEO)) {
        SDL_Log("Could not init SDL %s", SDL_GetError());
    }
    quitOnHangUp();
    desktop.detect();
    if (!TTF_Init()) {
        SDL_Log("TTF_Init: %s", SDL_GetError());
        return 1;
    }

    // A desktop companion never takes the keyboard from the user's work.
    companionWindow.reset(desktop.createCompanionWindow("Nalvu", INITIAL_WINDOW_SIZE, INITIAL_WINDOW_SIZE,
                                                        SDL_WINDOW_TRANSPARENT | SDL_WINDOW_UTILITY |
                                                            SDL_WINDOW_ALWAYS_ON_TOP | SDL_WINDOW_BORDERLESS |
                                                            SDL_WINDOW_NOT_FOCUSABLE));
    companionId = companionWindow ? SDL_GetWindowID(companionWindow.get()) : 0;
    settingsWindow.reset(
        SDL_CreateWindow("Nalvun asetukset", INITIAL_WINDOW_SIZE, INITIAL_WINDOW_SIZE, SDL_WINDOW_HIDDEN));
    settingsId = settingsWindow ? SDL_GetWindowID(settingsWindow.get()) : 0;
    if (!companionWindow || !settingsWindow) {
        SDL_Log("error creating window");
        return 1;
    }

    companionRenderer.reset(desktop.createCompanionRenderer(companionWindow.get()));
    if (!companionRenderer) {
        SDL_Log("error creating renderer");
    } else {
        // Clear to transparent, so only the frame's own pixels are seen.
        SDL_SetRenderDrawColor(companionRenderer.get(), 0, 0, 0, 0);
    }
    settingsRenderer.reset(SDL_CreateRenderer(settingsWindow.get(), nullptr));
    if (!settingsRenderer) {
        SDL_Log("error creating renderer");
    }

    scale.factor = PixelScale::factorFor(SDL_GetDisplayContentScale(SDL_GetPrimaryDisplay()));
    SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "Drawing at scale %d", scale.factor);

    // The settings name the skin; the menu that shows them is built once
    // the dog is on screen.
    const DlgMainMenu::Start saved = DlgMainMenu::readStart();
    petSkin = DlgMainMenu::startingSkin(saved);
    pet = std::make_unique<Pet>(petSkin);
    if (!placePetOnDisplays()) {
        return 1;
    }

    reportModeSwitches(companionWindow.get());
    SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
    // The tray icon comes after the first frame (see pass()).
    reportDisplayLoss(dropTrayIcon, this);
    companionView = std::make_unique<CompanionView>(companionWindow.get(), companionRenderer.get(), desktop);
    companionView->scale = scale;
    pressCatcher =
        std::make_unique<PressCatcher>(companionWindow.get(), companionView->nativeShape && desktop.shapeBounding());
    closeWatch = std::make_unique<CloseWatch>(companionWindow.get());
    settingsView = std::make_unique<SettingsView>(settingsWindow.get(), settingsRenderer.get());
    settingsView->scale = scale;
    settingsView->firstPlace = [](void* app, int w, int h, SDL_Point& at) {
        return static_cast<const App*>(app)->placeSettings(w, h, at);
    };
    settingsView->firstPlaceData = this;

    pointer = PointerInput{};
    pointer.companionId = companionId;
    pointer.scale = scale;

    // The dog goes on screen as it starts, at the top of its fall, before
    // the menu is built: the menu's fonts and pictures take longer to load
    // than the rest of the start-up. The first pass runs its clocks.
    if (!companionView->show(pet->currentFrame(), pet->x, pet->y)) {
        return 1;
    }
    menu = std::make_unique<DlgMainMenu>(menu_png, nullptr, &saved);
    return -1;
}

bool App::placePetOnDisplays()
{
    std::vector<DisplayMode> modes;
    if (!Displays::list(modes)) {
        return false;
    }
    // The dog starts in the middle of the primary display and walks on it.
    if (!modes.empty() && home.start(*pet, modelLayout())) {
        if (modes.size() > 1) {
            SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "Living on display %d: %d x %d at (%d, %d)",
                         static_cast<int>(home.id), home.bounds.w, home.bounds.h, home.bounds.x, home.bounds.y);
        }
        return true;
    }
    SDL_Log("No display reported: starting at (0, 0) with bounds %d x %d", FALLBACK_SCREEN_WIDTH,
            FALLBACK_SCREEN_HEIGHT);
    pet->x = 0;
    pet->y = 0;
    pet->screenWidth = FALLBACK_SCREEN_WIDTH;
    pet->screenHeight = FALLBACK_SCREEN_HEIGHT;
    return true;
}

int App::pass()
{
    if (menu->quitRequested()) {
        return 0;
    }

    if (tray) {
        tray->pump();
    }
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        handleEvent(event);
    }
    if (pressCatcher) {
        while (pressCatcher->next(event)) {
            handleEvent(event);
        }
        pressCatcher->tend(SDL_GetTicks());
    }

    // A later start of Nalvu handed over to this one: show the settings, in
    // front, as that start would have; `nalvu --quit` ends it as the menu's
    // quit does, and so does a close of the dog's window.
    const SingleInstance::Request request = instance ? instance->takeRequest() : SingleInstance::Request::NONE;
    const bool showSettings = request == SingleInstance::Request::SHOW_SETTINGS;
    if (showSettings) {
        menu->setClosed(false);
    }
    if (request == SingleInstance::Request::QUIT) {
        SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "Asked to quit by nalvu --quit");
        menu->setQuitRequested(true);
    }
    if (closeWatch && closeWatch->endRequested()) {
        menu->setQuitRequested(true);
    }

    applyChangedKey();
    pointer.follow(*pet);
    windowWalk.follow(*pet, WalkOnWindowsSetting::enabled(), companionWindow.get(), scale);

    const Uint64 sleep = pet->update(SDL_GetTicks(), pointer.dragging);
    if (pet->soundChanged()) {
        sound.stop();
    }

    if (!companionView->show(pet->currentFrame(), pet->x, pet->y)) {
        return 1;
    }
    if (audioPending) {
        // Finding the sound server takes tens of milliseconds, and the dog
        // starts with a silent fall: started once the dog is on screen,
        // before the first sound in this pass.
        audioPending = false;
        if (!SDL_InitSubSystem(SDL_INIT_AUDIO)) {
            SDL_Log("Could not init SDL %s", SDL_GetError());
        }
    }
    if (trayPending) {
        // Made once the dog is on screen: the tray's toolkit and the
        // desktop services it wakes take longer to start than the rest of
        // the program, and the first program of a session waits for them.
        trayPending = false;
        tray = std::make_unique<TrayIcon>(pet->iconFrame(), menu.get());
        // SDL's tray opens GTK's own display connection, which puts GTK's
        // handler of a lost display in the place of ours: ours again.
        reportDisplayLoss(dropTrayIcon, this);
    }
    if (!settingsView->show(*menu, pet->iconFrame())) {
        return 1;
    }
    if (showSettings) {
        SDL_RaiseWindow(settingsWindow.get());
    }

    if (menu->soundEnabled()) {
        sound.play(pet->currentSound());
    } else {
        sound.stop();
    }
    // A dog on a window stays over it when the window is raised.
    desktop.tend(companionWindow.get(), menu->alwaysOnTop() || pet->standingOn != 0);

    SDL_Delay(static_cast<Uint32>(sleep));
    return -1;
}

void App::handleEvent(const SDL_Event& event)
{
    switch (event.type) {
    case SDL_EVENT_QUIT:
        // The rest of the queue and this pass still run; the next pass quits.
        menu->setQuitRequested(true);
        break;
    case SDL_EVENT_WINDOW_CLOSE_REQUESTED:
    case SDL_EVENT_WINDOW_DESTROYED:
        if (event.window.windowID == settingsId && event.type == SDL_EVENT_WINDOW_CLOSE_REQUESTED) {
            menu->setClosed(true);
        } else if (event.window.windowID == companionId) {
            // Nalvu is its dog: a close of the dog's window by any means
            // ends it as the menu's quit does, never leaving it running unseen.
            SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "The dog's window was closed: quitting");
            menu->setQuitRequested(true);
        }
        break;
    case SDL_EVENT_WINDOW_EXPOSED:
    case SDL_EVENT_WINDOW_PIXEL_SIZE_CHANGED:
        // Both windows are drawn only when their picture changes: draw again
        // when one lost its pixels or SDL caught up with its new size.
        if (event.window.windowID == companionId && companionView) {
            companionView->redraw();
        } else if (event.window.windowID == settingsId && settingsView) {
            settingsView->redraw();
        }
        break;
    case SDL_EVENT_MOUSE_BUTTON_DOWN:
    case SDL_EVENT_MOUSE_BUTTON_UP:
    case SDL_EVENT_MOUSE_MOTION:
    case SDL_EVENT_MOUSE_WHEEL: {
        if (event.type == SDL_EVENT_MOUSE_BUTTON_DOWN && event.button.windowID == companionId) {
            armPressCatcher();
        }
        const bool wasDragging = pointer.dragging;
        pointer.handle(event, *pet, *menu);
        if (wasDragging && !pointer.dragging) {
            dropOnDisplay();
        }
        break;
    }
    case SDL_EVENT_AUDIO_DEVICE_ADDED:
        if (!event.adevice.recording) {
            sound.deviceListChanged();
        }
        break;
    case SDL_EVENT_DISPLAY_ADDED:
    case SDL_EVENT_DISPLAY_REMOVED:
    case SDL_EVENT_DISPLAY_MOVED:
    case SDL_EVENT_DISPLAY_DESKTOP_MODE_CHANGED:
    case SDL_EVENT_DISPLAY_CURRENT_MODE_CHANGED: followDisplays(); break;
    default: break;
    }
}

void App::followDisplays()
{
    // Between an unplug and the next plug-in there may be no display at all:
    // the bounds stay until one comes.
    if (home.follow(*pet, modelLayout(), pointer.dragging)) {
        SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "Display changed: screen w %d h %d", home.bounds.w, home.bounds.h);
    }
}

void App::armPressCatcher()
{
    if (!pressCatcher || !companionView || !companionView->placed) {
        return;
    }
    // The window still shows what the user pressed on: the press changes
    // the picture only when this pass shows the next frame. A picture
    // replaced within the last few passes may have been on the screen when
    // the user pressed, before the window system had the new one.
    const Uint64 now = SDL_GetTicks();
    SeenOutline seen;
    seen.add(companionView->drawnFrame, companionView->placedX, companionView->placedY, scale.factor);
    if (now - companionView->changedAt <= RECENTLY_REPLACED_MS) {
        seen.add(companionView->replacedFrame, companionView->replacedX, companionView->replacedY, scale.factor);
    }
    const Uint64 until = now + PointerInput::DOUBLE_CLICK_MS;
    pressCatcher->arm(seen, until);
    if (pressCatcher->widensDog()) {
        companionView->widen(seen, until);
    }
}

void App::dropOnDisplay()
{
    float x = 0;
    float y = 0;
    SDL_GetGlobalMouseState(&x, &y);
    const SDL_DisplayID before = home.id;
    home.dropped(*pet, modelLayout(), scale.toModel(x), scale.toModel(y));
    if (home.id != before) {
        SDL_LogDebug(SDL_LOG_CATEGORY_APPLICATION, "Living on display %d: %d x %d at (%d, %d)",
                     static_cast<int>(home.id), home.bounds.w, home.bounds.h, home.bounds.x, home.bounds.y);
    }
}

bool App::placeSettings(int w, int h, SDL_Point& at) const
{
    SDL_DisplayID display = home.id ? home.id : SDL_GetDisplayForWindow(companionWindow.get());
    SettingsPlacement placement;
    if (!display || !SDL_GetDisplayUsableBounds(display, &placement.area)) {
        return false;
    }
    // The dog where it is, and down to the ground line it is falling to.
    const SDL_Surface* frame = pet->currentFrame();
    const int frameW = frame ? frame->w : 0;
    const int frameH = frame ? frame->h : 0;
    const int ground = pet->screenY + pet->screenHeight - Pet::GROUND_ABOVE_BOTTOM;
    const int bottom = SDL_max(pet->y, ground) + frameH;
    placement.dog = {scale.toScreen(pet->x), scale.toScreen(pet->y), scale.toScreen(frameW),
                     scale.toScreen(bottom - pet->y)};
    // The window manager's frame is known only once it has framed the
    // window; until then, room for a title bar above and below (some
    // managers put the frame, not the window, where it was asked to go).
    SettingsPlacement::Frame known;
    SDL_GetWindowBordersSize(settingsWindow.get(), &known.top, &known.left, &known.bottom, &known.right);
    if (known.top > 0 || known.left > 0) {
        placement.frame = known;
    } else {
        placement.frame = {scale.toScreen(SETTINGS_FRAME_SIDE), scale.toScreen(SETTINGS_FRAME_TITLE),
                           scale.toScreen(SETTINGS_FRAME_SIDE), scale.toScreen(SETTINGS_FRAME_TITLE)};
    }
    placement.gap = scale.toScreen(SETTINGS_GAP);
    at = placement.place(w, h);
    return true;
}

DisplayLayout App::modelLayout() const
{
    DisplayLayout layout = Displays::layout();
    for (DisplayLayout::Display& display : layout.displays) {
        SDL_Rect& r = display.bounds;
        r = {scale.toModel(static_cast<float>(r.x)), scale.toModel(static_cast<float>(r.y)),
             scale.toModel(static_cast<float>(r.w)), scale.toModel(static_cast<float>(r.h))};
    }
    return layout;
}

void App::applyChangedKey()
{
    // One key a pass; the others wait for later passes.
    if (menu->popChangedKey() != "skin_list") {
        return;
    }
    // The audio thread may still be reading the old skin's clip.
    sound.stop();
    // Reading the settings at start selects the saved skin, which the menu
    // reports as a change: the Pet was just built from it, and decoding it
    // again would only keep the first frame waiting.
    const std::string skin = menu->selectedSkin();
    if (!trayPending || skin != petSkin) {
        petSkin = skin;
        pet->loadSkin(skin);
        companionView->invalidateShape();
    }
    // The old icon goes before the new one is made; before the first frame
    // there is none yet, and the one made then shows this skin.
    if (!trayPending) {
        tray.reset();
        tray = std::make_unique<TrayIcon>(pet->iconFrame(), menu.get());
    }
    pet->setRole(ROLE_DROP);
}
