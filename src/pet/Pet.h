#pragma once

#include "pet/WindowGround.h"
#include "state/State.h"

#include <SDL3/SDL_surface.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

// The companion's model: the skin's States, the State being played, the
// window position and the screen bounds, and three clocks (motion every
// STEP_PERIOD, animation by the State's interval, behaviour every
// CHOICE_PERIOD).
class Pet {
public:
    // The clocks, in milliseconds. A motion step is due every STEP_PERIOD; a
    // step more than STEP_CATCH_UP late restarts its clock from now.
    static constexpr uint64_t STEP_PERIOD = 25;
    static constexpr uint64_t STEP_CATCH_UP = 150;
    // A new behaviour is drawn every CHOICE_PERIOD; CHOICE_CATCH_UP or more
    // behind restarts that clock from now.
    static constexpr uint64_t CHOICE_PERIOD = 5000;
    static constexpr uint64_t CHOICE_CATCH_UP = 30000;
    // An animation more than this many of its intervals behind (a stalled
    // loop, a suspended machine) starts its clock again from now instead of
    // racing through the frames it missed.
    static constexpr uint64_t FRAME_CATCH_UP_INTERVALS = 6;

    // Motion's lines, as heights above the bottom of the bounds: a drop
    // ends at the ground, a jump turns at its top. A State put back inside
    // the bounds keeps EDGE_GAP pixels from their edge.
    static constexpr int32_t GROUND_ABOVE_BOTTOM = 150;
    static constexpr int32_t JUMP_TOP_ABOVE_BOTTOM = 300;
    static constexpr int32_t EDGE_GAP = 2;

    // Top-left corner of the companion window and the bounds of motion: the
    // area of the display the Pet lives on, in desktop coordinates (its
    // top-left corner and size). The owner sets them before the first
    // update; these are only safe defaults.
    int32_t x = 0;
    int32_t y = 0;
    int32_t screenX = 0;
    int32_t screenY = 0;
    int32_t screenWidth = 1920;
    int32_t screenHeight = 1080;

    std::vector<std::unique_ptr<State>> states; // in definition order
    RoleSlots roleSlots;                        // nine non-owning slots by role number
    State* current = nullptr;                   // non-owning; null only when the skin has no States
    std::vector<State*> randomPool;             // non-owning, in definition order
    int32_t frameIndex = 0;

    uint64_t stepTime = 0;   // motion clock
    uint64_t frameTime = 0;  // animation clock
    uint64_t choiceTime = 0; // behaviour clock
    bool changed = false;

    // Walking on windows: the ground is also the top edges of these windows
    // (the owner keeps them); null walks on the ground line alone, as ever.
    const WindowGround* windowGround = nullptr;
    // The window the dog stands on (0: none) and where its left side was, so
    // that it carries the dog along when it moves.
    uint64_t standingOn = 0;
    int32_t standingX = 0;

    // Roles already reported as missing from this skin (bit per role), so
    // a gap in the skin is logged once and not on every motion step.
    uint32_t missingRolesLogged = 0;
    bool unplaceableLogged = false;

    // Loads the named skin and enters its drop State.
    explicit Pet(const std::string& skinName);
    // An empty Pet with no skin: nine empty slots and no States. Handy
    // for building a Pet by hand.
    Pet();
    Pet(const Pet&) = delete;
    Pet& operator=(const Pet&) = delete;

    // Replaces every State with those of the named skin (through the
    // SkinLoader); `current` is left at the last State built (callers then
    // enter role 2).
    void loadSkin(const std::string& skinName);
    // Runs the due clocks and returns how long the caller may sleep (ms).
    uint64_t update(uint64_t now, bool dragging);

    SDL_Surface* currentFrame() const; // null: nothing to show
    SoundClip* currentSound();         // null when there is no current State
    bool soundChanged();
    void setRole(int32_t role);
    void release(uint64_t now);
    void runAway(int8_t direction);
    SDL_Surface* iconFrame() const; // first frame of stay, or null

    void enterState(State* state);
    void pickRandomState();
    void moveStep();
    // Whether a motion step now would leave everything as it is: a State
    // that does not move, inside the side edges, that no vertical rule acts on.
    bool stepChangesNothing() const;
    // New motion bounds (a display's area), when the displays change: the
    // Pet is brought back inside them, onto the new ground line if it was on
    // the ground. While it is dragged only the bounds change.
    void fitToScreen(int32_t left, int32_t top, int32_t width, int32_t height, bool dragging);

private:
    // Moves the animation clock by less than one motion step, once, so that
    // the next frames fall due with motion steps and one pass of the loop
    // serves both, where the frame interval is a whole number of steps.
    void alignFrameClock(uint64_t now, uint64_t interval);
    // enterState of a role slot; an empty slot leaves the current State.
    void enterRole(int32_t role);
    // Walking on windows: moves the dog with the window it stands on.
    void rideWindow();
    // Walking on windows, after a step's rules: a dog on `edge` stands on
    // it; one whose window went from under it falls.
    void settleOnWindow(const WindowGround::Edge* edge, int64_t ground);
};
