#include "pet/Pet.h"

#include "skin/BuiltinSkins.h"
#include "skin/SkinFolders.h"
#include "skin/SkinLoader.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_stdinc.h>

#include <algorithm>

namespace {

// A negative interval would move the animation clock backwards; it runs
// as fast as an interval of 0 instead.
uint64_t frameInterval(const State* state)
{
    return state->interval > 0 ? static_cast<uint64_t>(state->interval) : 0;
}

} // namespace

Pet::Pet()
{
    roleSlots.assign(ROLE_COUNT, nullptr);
}

Pet::Pet(const std::string& skinName)
{
    // 0 makes SDL seed from its high-resolution counter, so runs differ.
    SDL_srand(0);
    loadSkin(skinName);
    enterRole(ROLE_DROP);
}

void Pet::loadSkin(const std::string& skinName)
{
    // The old skin goes before the new one loads. Nothing may point into it
    // any more; `changed` is raised so that whoever plays the current sound
    // lets go of the released clip.
    current = nullptr;
    roleSlots.clear();
    randomPool.clear();
    states.clear();
    frameIndex = 0;
    changed = true;
    missingRolesLogged = 0;
    unplaceableLogged = false;

    LoadedSkin skin = SkinLoader(skinName, skinFolderFor(skinName)).load();
    if (skin.states.empty() && !findBuiltinSkin(skinName)) {
        // Without a single State there is no dog to see or to double-click;
        // the chosen skin stays chosen, and is tried again at the next start.
        const char* fallback = builtinSkins[0].name;
        SDL_Log("Skin \"%s\" has no dog to show: showing the built-in skin %s instead", skinName.c_str(), fallback);
        skin = SkinLoader(fallback).load();
    }
    states = std::move(skin.states);
    roleSlots = std::move(skin.roleSlots);
    randomPool = std::move(skin.randomPool);
    current = states.empty() ? nullptr : states.back().get();
}

void Pet::enterState(State* state)
{
    if (!state) {
        return;
    }
    current = state;
    if (!state->interruptible) {
        // A fall, a jump or the hang leaves the window it stood on.
        standingOn = 0;
    }
    state->clip.played = false;
    frameIndex = 0;
    changed = true;
}

void Pet::enterRole(int32_t role)
{
    State* state = nullptr;
    if (role >= 0 && static_cast<size_t>(role) < roleSlots.size()) {
        state = roleSlots[role];
    }
    if (state) {
        enterState(state);
        return;
    }
    const uint32_t bit = (role >= 0 && role < 32) ? (1u << role) : 0;
    if (!(missingRolesLogged & bit)) {
        missingRolesLogged |= bit;
        SDL_Log("skin has no \"%s\" State; staying in the current one", SkinLoader::roleName(role));
    }
}

void Pet::setRole(int32_t role)
{
    enterRole(role);
}

void Pet::release(uint64_t now)
{
    stepTime = now;
    choiceTime = now;
}

bool Pet::soundChanged()
{
    const bool was = changed;
    changed = false;
    return was;
}

SDL_Surface* Pet::currentFrame() const
{
    if (!current || frameIndex < 0 || static_cast<size_t>(frameIndex) >= current->frames.size()) {
        return nullptr;
    }
    return current->frames[frameIndex].get();
}

SoundClip* Pet::currentSound()
{
    return current ? &current->clip : nullptr;
}

SDL_Surface* Pet::iconFrame() const
{
    const State* stay = roleSlots.size() > ROLE_STAY ? roleSlots[ROLE_STAY] : nullptr;
    if (!stay || stay->frames.empty()) {
        return nullptr;
    }
    return stay->frames[0].get();
}

void Pet::pickRandomState()
{
    if (!current || !current->interruptible || randomPool.empty()) {
        return;
    }
    const int32_t i = SDL_rand(static_cast<Sint32>(randomPool.size()));
    enterState(randomPool[i]);
}

void Pet::alignFrameClock(uint64_t now, uint64_t interval)
{
    // Only an animation whose frames fall on every so many steps can share
    // their wake-ups; a drag or a late clock restarted from now may have put
    // the two clocks out of step.
    if (interval == 0 || interval % STEP_PERIOD != 0) {
        return;
    }
    const uint64_t due = frameTime + interval;
    if (due <= now) {
        return; // catching up
    }
    const uint64_t offset = (due % STEP_PERIOD + STEP_PERIOD - (stepTime % STEP_PERIOD)) % STEP_PERIOD;
    if (offset == 0) {
        return;
    }
    // The next frame moves to the nearest step that is still to come: once,
    // by less than a step; the rhythm is kept from then on.
    if (due - offset > now && frameTime >= offset) {
        frameTime -= offset;
    } else {
        frameTime += STEP_PERIOD - offset;
    }
}

uint64_t Pet::update(uint64_t now, bool dragging)
{
    if (!dragging && now >= stepTime + STEP_PERIOD) {
        const uint64_t old = stepTime;
        moveStep();
        stepTime = old + STEP_PERIOD;
        if (now > old + STEP_CATCH_UP) {
            stepTime = now;
        }
    }

    bool newFrame = false;
    if (current) {
        const uint64_t interval = frameInterval(current);
        if (now >= frameTime + interval) {
            newFrame = true;
            if (frameIndex >= static_cast<int64_t>(current->count) - 1) {
                frameIndex = 0;
            } else {
                ++frameIndex;
            }
            const uint64_t old = frameTime;
            frameTime = old + interval;
            if (old + FRAME_CATCH_UP_INTERVALS * interval < now) {
                frameTime = now;
            }
        }
    }

    if (!dragging && now >= choiceTime + CHOICE_PERIOD) {
        const uint64_t old = choiceTime;
        pickRandomState();
        choiceTime = old + CHOICE_PERIOD;
        if (now >= old + CHOICE_CATCH_UP) {
            choiceTime = now;
        }
    }

    if (newFrame && !dragging && stepChangesNothing()) {
        // The dog stands still, so its steps need not keep their own times:
        // their 25 ms start again from this frame's, and the loop that wakes
        // for the frame needs no separate wake-up for a step that would do
        // nothing.
        stepTime = std::max(stepTime, frameTime);
    }

    uint64_t due = std::min(stepTime + STEP_PERIOD, choiceTime + CHOICE_PERIOD);
    if (current) {
        if (!dragging) {
            alignFrameClock(now, frameInterval(current));
        }
        due = std::min(due, frameTime + frameInterval(current));
    }
    return due > now ? due - now : 0;
}
