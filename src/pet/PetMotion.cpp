#include "pet/Pet.h"

#include <SDL3/SDL_log.h>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace {

// Positions are int32, but a step near the limits or a State that keeps
// going forever must not wrap around: work in 64 bits and saturate.
int32_t saturate(int64_t value)
{
    if (value > std::numeric_limits<int32_t>::max()) {
        return std::numeric_limits<int32_t>::max();
    }
    if (value < std::numeric_limits<int32_t>::min()) {
        return std::numeric_limits<int32_t>::min();
    }
    return static_cast<int32_t>(value);
}

const SDL_Surface* frameAt(const State* state, int32_t index)
{
    if (!state || index < 0 || static_cast<size_t>(index) >= state->frames.size()) {
        return nullptr;
    }
    return state->frames[index].get();
}

int64_t frameWidth(const State* state, int32_t index)
{
    const SDL_Surface* frame = frameAt(state, index);
    return frame ? frame->w : 0;
}

int64_t frameHeight(const State* state, int32_t index)
{
    const SDL_Surface* frame = frameAt(state, index);
    return frame ? frame->h : 0;
}

} // namespace

void Pet::moveStep()
{
    if (!current) {
        return;
    }
    if (windowGround) {
        rideWindow();
    }

    int64_t nx = static_cast<int64_t>(x) + current->x;
    int64_t ny = static_cast<int64_t>(y) + current->y;
    const int64_t width = frameWidth(current, frameIndex);
    const int64_t left = screenX;
    const int64_t right = left + screenWidth;
    const int64_t bottom = static_cast<int64_t>(screenY) + screenHeight;
    int64_t ground = bottom - GROUND_ABOVE_BOTTOM;
    // On windows the ground is the highest edge under the dog where it goes,
    // at or below its feet now; one lower than the ground line, or so high
    // that the dog would stand above the screen, is no ground.
    const WindowGround::Edge* edge = nullptr;
    if (windowGround) {
        const int64_t height = frameHeight(current, frameIndex);
        edge = windowGround->edgeUnder(nx, width, static_cast<int64_t>(y) + height);
        if (edge && edge->top - height < ground && edge->top - height >= screenY) {
            ground = edge->top - height;
        } else {
            edge = nullptr;
        }
    }
    // A jump rises as far above the ground it started from as above the line.
    const int64_t jumpTop = ground - (JUMP_TOP_ABOVE_BOTTOM - GROUND_ABOVE_BOTTOM);
    if (current->name == "drop" && y >= ground && roleSlots[ROLE_FLOP]) {
        // Nothing to fall through: a dog let go on or under the ground line,
        // or given a new skin there, lands on the line. A step down each
        // time would sink it with every click until it left the screen. (A
        // skin without flop never lands and falls on, as the kit warns.)
        ny = ground;
    }
    const int32_t edgeRole = ny < ground ? ROLE_DROP : ROLE_STAY;

    if (nx + width > right) {
        enterRole(edgeRole);
        // Placed by the first frame of the State now shown (the old one
        // when the skin lacks the edge State).
        if (frameWidth(current, 0) == 0 && !unplaceableLogged) {
            unplaceableLogged = true;
            SDL_Log("State \"%s\" has no first frame; placing it by width 0", current->name.c_str());
        }
        nx = right - frameWidth(current, 0) - EDGE_GAP;
        if (nx < left) {
            // Narrower screen than the frame: the left-edge rule enters the
            // same State again, which changes nothing, and puts it at the gap.
            nx = left + EDGE_GAP;
        }
    } else if (nx < left) {
        enterRole(edgeRole);
        nx = left + EDGE_GAP;
    }

    x = saturate(nx);
    y = saturate(ny);

    if (ny < jumpTop) {
        if (current->name == "jump") {
            enterRole(ROLE_JUMP_END);
        }
    } else if (ny >= ground) {
        if (current->name == "jump_end") {
            enterRole(ROLE_STAY);
        } else if (current->name == "drop") {
            enterRole(ROLE_FLOP);
        }
    }
    if (windowGround) {
        settleOnWindow(edge, ground);
    }
}

void Pet::rideWindow()
{
    const WindowGround::Window* window = standingOn ? windowGround->window(standingOn) : nullptr;
    if (!window) {
        // Closed, hidden or gone to another workspace: the step finds no
        // edge under the dog, and it falls.
        return;
    }
    // Carried along, its feet on the edge whatever the height of its frame.
    x = saturate(static_cast<int64_t>(x) + window->frame.x - standingX);
    y = saturate(static_cast<int64_t>(window->frame.y) - frameHeight(current, frameIndex));
    standingX = window->frame.x;
}

void Pet::settleOnWindow(const WindowGround::Edge* edge, int64_t ground)
{
    // Falls, jumps and the hang never stand.
    if (!current->interruptible) {
        standingOn = 0;
        return;
    }
    if (edge && y >= ground) {
        // Landed on the edge or still on it: feet on the edge, not in the
        // window as far as the last step of the fall went.
        const WindowGround::Window* window = windowGround->window(edge->id);
        y = saturate(static_cast<int64_t>(edge->top) - frameHeight(current, frameIndex));
        standingOn = edge->id;
        standingX = window ? window->frame.x : 0;
        return;
    }
    if (standingOn && y < ground) {
        // Its window went from under it, or it walked off the end.
        enterRole(ROLE_DROP);
    }
    standingOn = 0;
}

bool Pet::stepChangesNothing() const
{
    if (!current || current->x != 0 || current->y != 0) {
        return false;
    }
    // On windows every step may carry the dog along or let it fall.
    if (windowGround) {
        return false;
    }
    // The vertical rules of moveStep act on these States by their names.
    if (current->name == "jump" || current->name == "jump_end" || current->name == "drop") {
        return false;
    }
    // Nor may the edge rules find the frame shown past a side.
    const int64_t left = screenX;
    return x >= left && x + frameWidth(current, frameIndex) <= left + screenWidth;
}

void Pet::runAway(int8_t direction)
{
    if (!current || !current->interruptible) {
        return;
    }
    const int32_t role = direction == 1 ? ROLE_FAST_RIGHT : ROLE_FAST_LEFT;
    if (current->role == role) {
        return;
    }
    enterRole(role);
}

void Pet::fitToScreen(int32_t left, int32_t top, int32_t width, int32_t height, bool dragging)
{
    const int64_t oldGround = static_cast<int64_t>(screenY) + screenHeight - GROUND_ABOVE_BOTTOM;
    screenX = left;
    screenY = top;
    screenWidth = width;
    screenHeight = height;
    if (dragging) {
        // The pointer places it; the release lets it fall inside the new bounds.
        return;
    }
    const SDL_Surface* frame = currentFrame();
    const int64_t frameW = frame ? frame->w : 0;
    const int64_t frameH = frame ? frame->h : 0;
    const int64_t right = static_cast<int64_t>(left) + width;
    const int64_t bottom = static_cast<int64_t>(top) + height;

    // Sides: pushed inside as the edge rules place a State.
    int64_t nx = x;
    if (nx + frameW > right) {
        nx = right - frameW - EDGE_GAP;
    }
    if (nx < left) {
        nx = static_cast<int64_t>(left) + EDGE_GAP;
    }

    // On the ground it stays on the ground: as deep below the new ground
    // line as it was below the old one, but with the whole frame on the
    // screen where the frame fits under the line. In the air it stays in
    // the air, and a fall goes on to the new ground.
    const int64_t ground = bottom - GROUND_ABOVE_BOTTOM;
    int64_t ny = y;
    if (y >= oldGround) {
        ny = std::max(ground, std::min(ground + (y - oldGround), bottom - frameH));
    } else if (ny >= ground) {
        ny = ground - 1;
    }
    x = saturate(nx);
    y = saturate(ny);
}
