// The main loop's dealings with the menu, the sound player and the tray,
// driven pass by pass on SDL's dummy video and audio drivers.

#include "AppTestSupport.h"

#include "app/App.h"
#include "menu/DlgMainMenu.h"
#include "menu/MenuLayout.h"
#include "ui/Checkbox.h"
#include "ui/DropDownList.h"

#include <SDL3_ttf/SDL_ttf.h>
#include <csignal>
#include <fstream>
#include <string>

namespace {

// The App shuts down when the fixture goes, as it does when main() returns.
class AppWiringTest : public AppTest {
protected:
    void start() { ASSERT_EQ(app.startup(), -1) << log.text(); }

    int pass() { return app.pass(); }

    // Makes the skin's looping bark the current State.
    void enterBark()
    {
        for (const auto& s : app.pet->states) {
            if (s->name == "bark") {
                app.pet->enterState(s.get());
            }
        }
        ASSERT_EQ(app.pet->current->name, "bark");
    }

    App app;
};

TEST_F(AppWiringTest, StartsWithTheSavedSkinFallingFromTheMiddle)
{
    writeSettings("1\n1\n1\n0\nChibi\n");
    start();
    EXPECT_EQ(app.menu->selectedSkin(), "Chibi");
    ASSERT_NE(app.pet->current, nullptr);
    EXPECT_EQ(app.pet->current->role, ROLE_DROP);
    EXPECT_EQ(log.count("Video driver: dummy"), 1);
    EXPECT_EQ(log.count("Found 1 display(s)"), 1);
    EXPECT_EQ(app.pet->x, app.pet->screenWidth / 2);
    EXPECT_EQ(app.pet->y, app.pet->screenHeight / 2);
    // The saved skin was found, so the first pass takes "skin_list" and reloads.
    EXPECT_EQ(pass(), -1);
    EXPECT_EQ(app.menu->popChangedKey(), "");
    EXPECT_EQ(app.pet->current->role, ROLE_DROP);
}

// Start-up ends with the dog on screen, at the top of its fall, and the menu
// built after it from the settings read before the dog.
TEST_F(AppWiringTest, StartUpEndsWithTheDogOnScreenAndTheMenuBuilt)
{
    writeSettings("1\n1\n0\n0\nAlppisusi\n");
    start();
    SDL_Surface* frame = app.pet->currentFrame();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(app.pet->frameIndex, 0);
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(app.companionWindow.get(), &w, &h);
    EXPECT_EQ(w, frame->w);
    EXPECT_EQ(h, frame->h);
    EXPECT_FALSE(SDL_GetWindowFlags(app.companionWindow.get()) & SDL_WINDOW_HIDDEN);
    ASSERT_NE(app.menu, nullptr);
    EXPECT_EQ(app.petSkin, "Alppisusi");
    EXPECT_EQ(app.menu->selectedSkin(), "Alppisusi");
    EXPECT_TRUE(app.menu->isClosed());
    // The saved skin's selection is not taken for a change: not decoded again.
    const State* first = app.pet->states.front().get();
    EXPECT_EQ(pass(), -1);
    EXPECT_EQ(app.pet->states.front().get(), first);
}

TEST_F(AppWiringTest, OneChangedKeyPerPassNewestFirst)
{
    start();
    app.menu->changedKeys = {"enable_sound", "skin_list"};
    app.menu->skinList->setSelected(2); // Chibi; queues one more "skin_list"
    app.menu->changedKeys = {"enable_sound", "skin_list"};
    app.pet->setRole(ROLE_STAY);
    app.applyChangedKey();
    EXPECT_EQ(app.pet->current->role, ROLE_DROP) << "a skin change lets the dog fall";
    EXPECT_EQ(app.menu->changedKeys.size(), 1u);
    app.pet->setRole(ROLE_STAY);
    app.applyChangedKey(); // "enable_sound" is not for the loop to act on
    EXPECT_EQ(app.pet->current->role, ROLE_STAY);
    EXPECT_TRUE(app.menu->changedKeys.empty());
}

TEST_F(AppWiringTest, SkinChangeStopsTheSoundBeforeTheOldSkinGoes)
{
    start();
    ASSERT_EQ(pass(), -1); // makes the tray icon
    enterBark();
    app.sound.play(app.pet->currentSound());
    ASSERT_TRUE(app.sound.open);
    app.menu->skinList->setSelected(1); // Alppisusi
    app.applyChangedKey();
    EXPECT_FALSE(app.sound.open);
    EXPECT_EQ(app.menu->selectedSkin(), "Alppisusi");
    EXPECT_EQ(app.pet->states.size(), 17u);
    ASSERT_NE(app.tray, nullptr);
}

TEST_F(AppWiringTest, SoundSwitchStopsThePlayerInTheSamePass)
{
    start();
    enterBark();
    app.pet->soundChanged();
    ASSERT_EQ(pass(), -1);
    EXPECT_TRUE(app.sound.open) << "sound on: the bark plays";

    app.menu->soundBox->setChecked(false);
    ASSERT_EQ(pass(), -1);
    EXPECT_FALSE(app.sound.open) << "sound off: no stream";
}

TEST_F(AppWiringTest, SettingsWindowFollowsTheMenu)
{
    start(); // no settings file: the menu opens at start
    ASSERT_EQ(pass(), -1);
    EXPECT_FALSE(SDL_GetWindowFlags(app.settingsWindow.get()) & SDL_WINDOW_HIDDEN);
    int w = 0;
    int h = 0;
    SDL_GetWindowSize(app.settingsWindow.get(), &w, &h);
    EXPECT_EQ(w, 232);
    EXPECT_EQ(h, 350);

    SDL_Event close{};
    close.type = SDL_EVENT_WINDOW_CLOSE_REQUESTED;
    close.window.windowID = app.settingsId;
    SDL_PushEvent(&close);
    ASSERT_EQ(pass(), -1);
    EXPECT_TRUE(app.menu->isClosed());
    EXPECT_TRUE(SDL_GetWindowFlags(app.settingsWindow.get()) & SDL_WINDOW_HIDDEN);
    EXPECT_FALSE(app.menu->quitRequested()) << "closing the settings only hides them";
}

TEST_F(AppWiringTest, ClosingTheDogsWindowQuitsAfterOneMorePass)
{
    // However the window system takes the dog's window away, Nalvu ends as
    // its menu's quit ends it, never running on without its dog.
    for (const SDL_EventType type : {SDL_EVENT_WINDOW_CLOSE_REQUESTED, SDL_EVENT_WINDOW_DESTROYED}) {
        App nalvu;
        ASSERT_EQ(nalvu.startup(), -1) << log.text();
        SDL_Event close{};
        close.type = type;
        close.window.windowID = nalvu.companionId;
        SDL_PushEvent(&close);
        EXPECT_EQ(nalvu.pass(), -1) << type;
        EXPECT_TRUE(nalvu.menu->quitRequested()) << type;
        EXPECT_EQ(nalvu.pass(), 0) << type;
    }
}

TEST_F(AppWiringTest, QuitTakesEffectAfterOneMorePass)
{
    start();
    SDL_Event quit{};
    quit.type = SDL_EVENT_QUIT;
    SDL_PushEvent(&quit);
    EXPECT_EQ(pass(), -1) << "the pass that sees the quit still completes";
    EXPECT_TRUE(app.menu->quitRequested());
    EXPECT_EQ(pass(), 0);
}

TEST_F(AppWiringTest, HangUpQuitsLikeTerminate)
{
    start();
    raise(SIGHUP);
    EXPECT_EQ(pass(), -1);
    EXPECT_TRUE(app.menu->quitRequested());
    EXPECT_EQ(pass(), 0);
}

TEST_F(AppWiringTest, QuitButtonEndsTheProgramWithoutSaving)
{
    start();
    ASSERT_EQ(pass(), -1);
    const SDL_Rect quit = MenuLayout::QUIT; // "Sulje Nalvu"
    app.menu->mouseDown(quit.x + quit.w / 2, quit.y + quit.h / 2);
    app.menu->mouseUp(quit.x + quit.w / 2, quit.y + quit.h / 2);
    EXPECT_EQ(pass(), 0);
    EXPECT_FALSE(std::filesystem::exists(dataHome / "Kivikorento" / "Nalvu" / "mem.nvk"));
}

#ifndef _WIN32
// Whether a library whose file name contains `name` is mapped into this process.
bool mapped(const std::string& name)
{
    std::ifstream maps("/proc/self/maps");
    std::string line;
    while (std::getline(maps, line)) {
        if (line.find(name) != std::string::npos) {
            return true;
        }
    }
    return false;
}

TEST_F(AppWiringTest, NoTrayWhereTheDesktopHasNoneLoadsNoToolkitAndWaits)
{
    // No display to reach: no desktop, so no notification area.
    setEnvironment("DISPLAY", nullptr);
    setEnvironment("WAYLAND_DISPLAY", nullptr);
    start();
    // The tray icon is made after the first frame is shown, not before.
    EXPECT_EQ(app.tray, nullptr);
    ASSERT_EQ(pass(), -1);
    ASSERT_NE(app.tray, nullptr);
    for (int i = 0; i < 4; ++i) {
        if (i > 0) {
            app.menu->skinList->setSelected(i % 3);
            app.applyChangedKey();
            EXPECT_EQ(app.pet->current->role, ROLE_DROP); // the skin change went on without a tray
            ASSERT_EQ(pass(), -1);
        }
        ASSERT_NE(app.tray, nullptr);
        EXPECT_EQ(app.tray->tray, nullptr);
        EXPECT_EQ(app.tray->statusNotifier, nullptr);
        EXPECT_EQ(app.tray->embedded, nullptr);
        EXPECT_NE(app.tray->watch, nullptr) << "a panel that starts later should be watched for";
    }
    EXPECT_EQ(log.countStartingWith("No tray icon: "), 0) << log.text();
    for (const char* library : {"libgtk-3", "libgdk-3", "libayatana-appindicator", "libatk-bridge"}) {
        EXPECT_FALSE(mapped(library)) << library << " should not be loaded for a tray nobody shows";
    }
}
#else
TEST_F(AppWiringTest, NoTrayWhereTheDesktopHasNoneIsReportedOnce)
{
    // No display to reach: no desktop, so no notification area.
    setEnvironment("DISPLAY", nullptr);
    setEnvironment("WAYLAND_DISPLAY", nullptr);
    start();
    // The tray icon is made after the first frame is shown, not before.
    EXPECT_EQ(app.tray, nullptr);
    EXPECT_EQ(log.countStartingWith("No tray icon: "), 0) << log.text();
    ASSERT_EQ(pass(), -1);
    ASSERT_NE(app.tray, nullptr);
    EXPECT_EQ(app.tray->tray, nullptr);
    EXPECT_EQ(log.countStartingWith("No tray icon: "), 1) << log.text();
    for (int i = 0; i < 3; ++i) {
        app.menu->skinList->setSelected(i % 3);
        app.applyChangedKey();
        ASSERT_NE(app.tray, nullptr);
        EXPECT_EQ(app.tray->tray, nullptr);
        EXPECT_EQ(app.pet->current->role, ROLE_DROP); // the skin change went on without a tray
    }
    EXPECT_EQ(log.countStartingWith("No tray icon: "), 1) << log.text();
    EXPECT_EQ(pass(), -1);
}
#endif

TEST_F(AppWiringTest, DisplayEventsBringTheDogInsideTheNewBounds)
{
    start();
    // The bounds and the place that the dummy display's mode gives.
    const int32_t width = app.pet->screenWidth;
    const int32_t height = app.pet->screenHeight;
    for (const SDL_EventType type : {SDL_EVENT_DISPLAY_ADDED, SDL_EVENT_DISPLAY_REMOVED, SDL_EVENT_DISPLAY_MOVED,
                                     SDL_EVENT_DISPLAY_DESKTOP_MODE_CHANGED, SDL_EVENT_DISPLAY_CURRENT_MODE_CHANGED}) {
        SCOPED_TRACE(type);
        // Standing on the ground of a larger mode, right of the current one.
        app.home.bounds = {0, 0, width + 640, height + 360};
        app.pet->screenWidth = width + 640;
        app.pet->screenHeight = height + 360;
        app.pet->x = width + 100;
        app.pet->y = app.pet->screenHeight - Pet::GROUND_ABOVE_BOTTOM;
        SDL_Event event{};
        event.type = type;
        app.handleEvent(event);
        EXPECT_EQ(app.pet->screenWidth, width);
        EXPECT_EQ(app.pet->screenHeight, height);
        EXPECT_EQ(app.pet->y, height - Pet::GROUND_ABOVE_BOTTOM);
        ASSERT_NE(app.pet->currentFrame(), nullptr);
        EXPECT_EQ(app.pet->x, width - app.pet->currentFrame()->w - Pet::EDGE_GAP);
    }
    EXPECT_EQ(log.count("Display changed: screen w " + std::to_string(width) + " h " + std::to_string(height)), 5);
}

// A start-up that fails leaves by the same way out as a quit: what it had
// started (here the text engine) is shut down when the App goes.
TEST_F(AppTest, FailedStartUpShutsDownWhatItStarted)
{
    const std::string driver = SDL_getenv("SDL_VIDEO_DRIVER") ? SDL_getenv("SDL_VIDEO_DRIVER") : "";
    setEnvironment("SDL_VIDEO_DRIVER", "no-such-driver");
    {
        App app;
        EXPECT_EQ(app.startup(), 1);
        EXPECT_EQ(log.count("error creating window"), 1) << log.text();
        EXPECT_GT(TTF_WasInit(), 0);
    }
    EXPECT_EQ(TTF_WasInit(), 0);
    EXPECT_EQ(SDL_WasInit(0), 0u);
    setEnvironment("SDL_VIDEO_DRIVER", driver.c_str());
}

} // namespace
