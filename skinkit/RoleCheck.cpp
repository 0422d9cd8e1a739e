/*
 * Reports what a loaded skin's States will do wrong on screen because of the roles they have or
 * lack. run first looks at roles that no State fills, then at each State's steps against what its
 * role needs, and last at role-less names that nearly match a role's. The three parts do not
 * depend on each other: their findings go out through the shared context, and the skin itself is
 * only read.
 */
#include "RoleCheck.h"

#include "ShownText.h"
#include "Spelling.h"
#include "pet/Pet.h"

#include <SDL3/SDL.h>

#include <algorithm>

namespace {

using Level = CheckReport::Level;

// A State that drifts moves this many steps before the next behaviour is
// chosen.
constexpr int STEPS_PER_BEHAVIOUR = Pet::CHOICE_PERIOD / Pet::STEP_PERIOD;

// The comparison is exact, so a name that differs in case does not count as present.
bool hasStateNamed(const CheckContext& context, const std::string& name)
{
    for (const auto& state : context.skin.states) {
        if (state->name == name) {
            return true;
        }
    }
    return false;
}

} // namespace

RoleCheck::RoleCheck(CheckContext& context) : context(context) { }

// Needs a skin with at least one State, because states.back() is taken without a test. Nothing is
// returned: the findings are the result.
void RoleCheck::run()
{
    // Null when no State fills the role, which is what the tests below rely on.
    const auto slot = [this](int32_t role) { return context.skin.roleSlots[static_cast<size_t>(role)]; };
    const auto missing = [this](int32_t role, Level level, const std::string& consequence) {
        context.report.add(level, context.definitionFile, 0,
                           std::string("no \"") + SkinLoader::roleName(role) + "\" State: " + consequence);
    };
    const State* last = context.skin.states.back().get();
    if (!slot(ROLE_STAY)) {
        std::string what = "the tray icon and the settings window have no picture of the dog, and a dog that walks "
                           "into the screen's edge on the ground keeps walking into it until the next behaviour";
        // Added only when a jump has both its halves; a jump missing either one is reported on its
        // own below.
        if (slot(ROLE_JUMP) && slot(ROLE_JUMP_END)) {
            what += "; a jump never lands: the dog sinks out of the bottom of the screen";
        }
        missing(ROLE_STAY, Level::ERROR, what);
    }
    if (!slot(ROLE_DROP)) {
        missing(ROLE_DROP, Level::ERROR,
                "the dog will not fall: it hangs in the air where it appears and wherever it is dropped, showing "
                "State " +
                    inQuotes(last->name));
    } else if (!slot(ROLE_FLOP)) {
        // Only asked when ROLE_DROP is there: without a fall, no landing is needed.
        missing(ROLE_FLOP, Level::ERROR,
                "a falling dog does not stop at the ground line: it falls out of the bottom of the screen");
    }
    if (!slot(ROLE_JUMP)) {
        missing(ROLE_JUMP, Level::WARNING, "the dog never jumps");
        if (slot(ROLE_JUMP_END)) {
            const State* end = slot(ROLE_JUMP_END);
            // The slot gives the State, but lineOf and add need its index, so it is found by
            // comparing pointers.
            for (size_t i = 0; i < context.skin.states.size(); ++i) {
                if (context.skin.states[i].get() == end) {
                    context.add(Level::WARNING, context.lineOf(i, RecordKey::NAME),
                                "State \"jump_end\" never shows: only the top of a jump enters it", i);
                }
            }
        }
    } else if (!slot(ROLE_JUMP_END)) {
        missing(ROLE_JUMP_END, Level::ERROR,
                "a jump never ends: the dog rises out of the top of the screen and stays there");
    }
    if (!slot(ROLE_HANG)) {
        missing(ROLE_HANG, Level::WARNING, "picked up with the mouse, the dog goes on showing what it was doing");
    }
    if (!slot(ROLE_FAST_RIGHT)) {
        missing(ROLE_FAST_RIGHT, Level::WARNING,
                "with \"run away from the mouse\" on, the dog does not run away to the right");
    }
    if (!slot(ROLE_FAST_LEFT)) {
        missing(ROLE_FAST_LEFT, Level::WARNING,
                "with \"run away from the mouse\" on, the dog does not run away to the left");
    }
    if (context.skin.randomPool.empty()) {
        context.report.add(
            Level::ERROR, context.definitionFile, 0,
            "no State that Nalvu can pick at random (every State has a role that it only enters on cue): "
            "the dog does nothing once it has landed");
    }

    // Roles that end by reaching a line on the screen must move towards it:
    // none of them can be interrupted by the next behaviour.
    for (size_t i = 0; i < context.skin.states.size(); ++i) {
        const State& state = *context.skin.states[i];
        const int32_t yLine = context.lineOf(i, RecordKey::Y);
        const int32_t xLine = context.lineOf(i, RecordKey::X);
        const std::string moves = CheckContext::stateText(state) + " has y=" + std::to_string(state.y);
        switch (state.role) {
        case ROLE_DROP:
            // y grows downwards, so a fall needs a y above 0; 0 is reported too because it gets no
            // nearer the ground.
            if (state.y <= 0) {
                context.add(Level::ERROR, yLine,
                            moves + ": a falling dog never reaches the ground and stays in the air", i);
            }
            break;
        case ROLE_JUMP:
            // The other way round: only a y below 0 rises.
            if (state.y >= 0) {
                context.add(Level::ERROR, yLine,
                            moves + ": a jump never reaches its top, so it never ends (a jump cannot be interrupted)",
                            i);
            }
            break;
        case ROLE_JUMP_END:
            if (state.y <= 0) {
                context.add(Level::ERROR, yLine, moves + ": the end of a jump never reaches the ground", i);
            }
            break;
        case ROLE_FAST_RIGHT:
        case ROLE_FAST_LEFT: {
            const bool right = state.role == ROLE_FAST_RIGHT;
            // x grows to the right. x=0 is reported for both roles, since the dog would run on the
            // spot.
            if (right ? state.x <= 0 : state.x >= 0) {
                context.add(Level::WARNING, xLine,
                            CheckContext::stateText(state) + " has x=" + std::to_string(state.x) +
                                ": it should run to the " + (right ? "right (x above 0)" : "left (x below 0)"),
                            i);
            }
        }
            // A run must also stay level, so it goes on to the y test, and one State can get both
            // warnings.
            [[fallthrough]];
        case ROLE_NONE:
        case ROLE_STAY:
        case ROLE_FLOP:
            if (state.y != 0) {
                // The direction is in words, so the first figure has no sign, while the total
                // keeps it: y=-2 reads "up 2 pixels", followed by a negative total. Widening to 64
                // bits before the negation and the product keeps an extreme y from overflowing.
                context.add(Level::WARNING, yLine,
                            moves + ": the dog drifts " + (state.y < 0 ? "up" : "down") + " " +
                                std::to_string(state.y < 0 ? -static_cast<int64_t>(state.y) : state.y) +
                                " pixels every " + std::to_string(Pet::STEP_PERIOD) + " ms (" +
                                std::to_string(static_cast<int64_t>(state.y) * STEPS_PER_BEHAVIOUR) +
                                " before the next behaviour), and nothing stops it at the screen's edge",
                            i);
            }
            break;
        // Other roles, ROLE_HANG among them, have no rule about their steps here.
        default: break;
        }
    }
    // A name that differs from a role's name only in case or blanks, or by a
    // slip of the keyboard, is an ordinary behaviour, which the author hardly
    // meant.
    std::vector<std::string> roleNames;
    for (int32_t role = ROLE_STAY; role < ROLE_COUNT; ++role) {
        roleNames.push_back(SkinLoader::roleName(role));
    }
    for (size_t i = 0; i < context.skin.states.size(); ++i) {
        const State& state = *context.skin.states[i];
        if (state.role != ROLE_NONE) {
            continue;
        }
        std::string loose;
        // Brings the name to the form of the role names: "Jump-End" and "Jump End" both become
        // "jump_end". Other blanks, such as tabs, are dropped.
        for (unsigned char c : state.name) {
            if (c == '-' || c == ' ') {
                loose += '_';
            } else if (!SDL_isspace(c)) {
                loose += static_cast<char>(SDL_tolower(c));
            }
        }
        // An exact match after loosening is reported first. Otherwise the nearest role name is
        // suggested, unless a State already has it: with "jump_end" present, a State called
        // "jump_ent" is left alone.
        std::string meant;
        if (std::find(roleNames.begin(), roleNames.end(), loose) != roleNames.end()) {
            context.add(Level::WARNING, context.lineOf(i, RecordKey::NAME),
                        CheckContext::stateText(state) +
                            " is an ordinary behaviour: Nalvu gives a role only to the exact name \"" + loose + "\"",
                        i);
        } else if (!(meant = closestName(loose, roleNames)).empty() && !hasStateNamed(context, meant)) {
            context.add(Level::WARNING, context.lineOf(i, RecordKey::NAME),
                        CheckContext::stateText(state) + " is an ordinary behaviour; did you mean \"" + meant +
                            "\"? Nalvu gives that role only to the exact name",
                        i);
        }
    }
}
