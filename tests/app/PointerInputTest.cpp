// The mouse on the companion and the settings window, with synthetic events,
// a fake clock and a fake global pointer.

#include "AppTestSupport.h"

#include "app/PointerInput.h"
#include "menu/DlgMainMenu.h"
#include "pet/Pet.h"
#include "ui/Checkbox.h"

#include <SDL3_ttf/SDL_ttf.h>

#include <memory>

namespace {

// The fakes below read these. SetUp() resets the clock but not the pointer, so a test that carries
// the dog sets the pointer itself before it sends a motion.
Uint64 fakeNow = 0;
float fakeGlobalX = 0;
float fakeGlobalY = 0;

Uint64 fakeTicks()
{
    return fakeNow;
}

// Reports no buttons as held; presses and releases reach the input through events alone.
SDL_MouseButtonFlags fakeGlobalMouse(float* x, float* y)
{
    *x = fakeGlobalX;
    *y = fakeGlobalY;
    return 0;
}

constexpr SDL_WindowID COMPANION = 7;
// Never given to the input, which knows just the companion's id.
constexpr SDL_WindowID SETTINGS = 8;

SDL_Event button(Uint32 type, SDL_WindowID window, float x, float y, Uint8 which = SDL_BUTTON_LEFT)
{
    // Zeroed first, so that fields a test does not set are the same in every run.
    SDL_Event e{};
    e.type = type;
    e.button.windowID = window;
    e.button.button = which;
    e.button.x = x;
    e.button.y = y;
    return e;
}

SDL_Event motion(SDL_WindowID window, float x, float y)
{
    SDL_Event e{};
    e.type = SDL_EVENT_MOUSE_MOTION;
    e.motion.windowID = window;
    e.motion.x = x;
    e.motion.y = y;
    return e;
}

class PointerInputTest : public AppTest {
protected:
    void SetUp() override
    {
        AppTest::SetUp();
        writeSettings("1\n1\n0\n0\nTavallinen\n"); // menu starts closed
        ASSERT_TRUE(SDL_Init(SDL_INIT_VIDEO));
        ASSERT_TRUE(TTF_Init());
        menu = std::make_unique<DlgMainMenu>();
        pet = std::make_unique<Pet>("Tavallinen");
        pet->setRole(ROLE_STAY);
        // Reading the flag also clears it, so the sound of this first state does not count as a
        // change in the tests.
        pet->soundChanged();
        input.companionId = COMPANION;
        input.ticks = fakeTicks;
        input.globalMouse = fakeGlobalMouse;
        fakeNow = 10000;
    }

    void TearDown() override
    {
        // The dog and the menu go before the libraries, since surfaces and fonts must not be freed
        // after SDL and SDL_ttf have shut down.
        pet.reset();
        menu.reset();
        TTF_Quit();
        SDL_Quit();
        AppTest::TearDown();
    }

    void send(const SDL_Event& e) { input.handle(e, *pet, *menu); }
    // -1 stands for a Pet without a current state, so a failed expectation prints a number and
    // does not crash.
    int32_t role() const { return pet->current ? pet->current->role : -1; }

    std::unique_ptr<DlgMainMenu> menu;
    std::unique_ptr<Pet> pet;
    PointerInput input;
};

TEST_F(PointerInputTest, AnyButtonPicksUpAndAnyReleaseDrops)
{
    for (Uint8 which : {SDL_BUTTON_LEFT, SDL_BUTTON_MIDDLE, SDL_BUTTON_RIGHT}) {
        // A full second between the rounds, so that no press pairs with the one before it and
        // opens the menu.
        fakeNow += 1000;
        send(button(SDL_EVENT_MOUSE_BUTTON_DOWN, COMPANION, 30.9f, 40.2f, which));
        EXPECT_EQ(role(), ROLE_HANG);
        EXPECT_TRUE(input.dragging);
        EXPECT_FLOAT_EQ(input.grabX, 30.9f);
        EXPECT_FLOAT_EQ(input.grabY, 40.2f);
        EXPECT_EQ(input.lastPressTime, fakeNow);

        fakeNow += 50;
        // A release over another window still ends the drag.
        send(button(SDL_EVENT_MOUSE_BUTTON_UP, SETTINGS, 3, 4, which));
        EXPECT_EQ(role(), ROLE_DROP);
        EXPECT_FALSE(input.dragging);
        // The motion and behaviour clocks restart at the release.
        EXPECT_EQ(pet->stepTime, fakeNow);
        EXPECT_EQ(pet->choiceTime, fakeNow);
    }
    EXPECT_EQ(log.count("btn down"), 3);
    EXPECT_EQ(log.count("btn up"), 3);
}

TEST_F(PointerInputTest, CarriedWithTheGrabbedPointUnderThePointer)
{
    send(button(SDL_EVENT_MOUSE_BUTTON_DOWN, COMPANION, 30, 40));
    fakeGlobalX = 500.7f;
    fakeGlobalY = 300.2f;
    // The event's own coordinates are not used while carrying.
    send(motion(COMPANION, 1, 1));
    // The pointer less the grabbed point, fractions cut off: 500.7 - 30 = 470.7 gives 470 and
    // 300.2 - 40 = 260.2 gives 260.
    EXPECT_EQ(pet->x, 470);
    EXPECT_EQ(pet->y, 260);
    EXPECT_EQ(role(), ROLE_HANG);
}

TEST_F(PointerInputTest, TwoPressesWithin300MsOpenTheMenu)
{
    struct Case {
        Uint64 gap;
        bool opens;
    };
    // The limit itself is already too late: 299 ms opens the menu, 300 ms does not.
    for (const Case& c : {Case{299, true}, Case{300, false}, Case{0, true}, Case{5000, false}}) {
        menu->setClosed(true);
        // Keeps the first press of this row far from the last one of the row before.
        fakeNow += 10000;
        send(button(SDL_EVENT_MOUSE_BUTTON_DOWN, COMPANION, 5, 5));
        send(button(SDL_EVENT_MOUSE_BUTTON_UP, COMPANION, 5, 5));
        EXPECT_TRUE(menu->isClosed()) << "one press alone never opens it";
        // The clock stands still between a press and its release, so the gap runs from press to
        // press.
        fakeNow += c.gap;
        send(button(SDL_EVENT_MOUSE_BUTTON_DOWN, COMPANION, 5, 5));
        send(button(SDL_EVENT_MOUSE_BUTTON_UP, COMPANION, 5, 5));
        EXPECT_EQ(!menu->isClosed(), c.opens) << "gap " << c.gap << " ms";
    }
}

TEST_F(PointerInputTest, PressAndReleaseOnTheSettingsWindowReachTheMenu)
{
    menu->setClosed(false);
    // "Sulje valikko" lies at (135, 320, 95, 27); fractions are cut off.
    send(button(SDL_EVENT_MOUSE_BUTTON_DOWN, SETTINGS, 150.9f, 330.7f));
    EXPECT_FALSE(input.dragging);
    // The press alone leaves the menu open; the button acts on the release.
    EXPECT_FALSE(menu->isClosed());
    send(button(SDL_EVENT_MOUSE_BUTTON_UP, SETTINGS, 150.9f, 330.7f));
    EXPECT_TRUE(menu->isClosed());
    EXPECT_EQ(role(), ROLE_STAY) << "the companion is not touched";

    // A check box toggled through the window is saved and queued.
    menu->setClosed(false);
    send(button(SDL_EVENT_MOUSE_BUTTON_DOWN, SETTINGS, 20, 78));
    send(button(SDL_EVENT_MOUSE_BUTTON_UP, SETTINGS, 20, 78));
    EXPECT_TRUE(menu->runAwayFromMouse());
    // The queue hands out the key of the setting that changed, which is how others learn of it.
    EXPECT_EQ(menu->popChangedKey(), "run_away_from_mouse");
}

TEST_F(PointerInputTest, RunsAwayFromThePointerOnlyWhenTheSwitchIsOn)
{
    const float half = pet->currentFrame()->w / 2.0f;
    // Off: hovering does nothing.
    send(motion(COMPANION, 1, 10));
    EXPECT_EQ(role(), ROLE_STAY);

    menu->runAwayBox->setChecked(true);
    struct Step {
        float x;
        int32_t role;
        bool entered;
    };
    // The rows build on each other, so their order matters. The role alone cannot tell running on
    // from starting over; the sound flag can, as it is set when a state is entered. A repeat on
    // the same half must therefore leave it false, or the run would restart with every motion.
    const Step steps[] = {
        {half - 0.5f, ROLE_FAST_RIGHT, true}, // left half: run right
        {1, ROLE_FAST_RIGHT, false},          // same half again: keeps running
        {half, ROLE_FAST_LEFT, true},         // exactly half counts as the right half
        {half + 20, ROLE_FAST_LEFT, false},
    };
    for (const Step& s : steps) {
        send(motion(COMPANION, s.x, 10));
        EXPECT_EQ(role(), s.role) << "x " << s.x;
        EXPECT_EQ(pet->soundChanged(), s.entered) << "x " << s.x;
    }
    // Motion over the settings window is ignored.
    send(motion(SETTINGS, 1, 10));
    EXPECT_EQ(role(), ROLE_FAST_LEFT);
}

TEST_F(PointerInputTest, AtTwiceTheScaleTheScreensPixelsAreHalved)
{
    input.scale.factor = 2;
    // Carried: the grabbed point stays under the pointer on the screen.
    send(button(SDL_EVENT_MOUSE_BUTTON_DOWN, COMPANION, 60, 80));
    fakeGlobalX = 1001.4f;
    fakeGlobalY = 600.9f;
    send(motion(COMPANION, 1, 1));
    EXPECT_EQ(pet->x, 470);
    EXPECT_EQ(pet->y, 260);
    // Ends the drag, so that the later motions are hovering again and not carrying.
    send(button(SDL_EVENT_MOUSE_BUTTON_UP, COMPANION, 1, 1));

    // The menu hears its own pixels: "Sulje valikko" lies at (135, 320, 95, 27).
    menu->setClosed(false);
    // Halved and cut this is (150, 330), inside the button. Taken as it is, (301, 661) would lie
    // outside it and the menu would stay open.
    send(button(SDL_EVENT_MOUSE_BUTTON_DOWN, SETTINGS, 301.9f, 661.7f));
    send(button(SDL_EVENT_MOUSE_BUTTON_UP, SETTINGS, 301.9f, 661.7f));
    EXPECT_TRUE(menu->isClosed());

    // Run away: the halves of the window on the screen.
    pet->setRole(ROLE_STAY);
    menu->runAwayBox->setChecked(true);
    const float half = pet->currentFrame()->w / 2.0f;
    // One screen pixel before the middle is half a model pixel before it, so this is still the
    // left half; the next motion lands exactly on the middle and counts as the right one.
    send(motion(COMPANION, 2 * half - 1, 10));
    EXPECT_EQ(role(), ROLE_FAST_RIGHT);
    send(motion(COMPANION, 2 * half, 10));
    EXPECT_EQ(role(), ROLE_FAST_LEFT);
}

TEST_F(PointerInputTest, NoRunAwayWhileCarried)
{
    menu->runAwayBox->setChecked(true);
    send(button(SDL_EVENT_MOUSE_BUTTON_DOWN, COMPANION, 30, 40));
    fakeGlobalX = 100;
    fakeGlobalY = 100;
    // At x 1 this motion would send a dog that is not carried running to the right, so staying in
    // ROLE_HANG shows that carrying comes first.
    send(motion(COMPANION, 1, 1));
    EXPECT_EQ(role(), ROLE_HANG);
}

} // namespace
