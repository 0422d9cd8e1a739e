/*
 * Plays a skin in a window. Each round of run calls step, which passes key presses to handleKey,
 * lets advance move the frame and State clocks, and has draw repaint the whole window from the
 * current indexes. One `now` in milliseconds goes through a whole round, so a caller of step can
 * supply its own clock. open must have succeeded before step is called, since draw needs the
 * window. State changes go through enterState, which keeps the index, both clocks and the sound in
 * line.
 */
#include "SkinPreview.h"

#include "Checkerboard.h"
#include "ContactSheet.h"
#include "ShownText.h"
#include "ui/Text.h"

#include <algorithm>
#include <cstdio>
#include <utility>

namespace {

const std::vector<std::string> FONTS = {"DejaVuSans.ttf", "FreeSans.ttf", "arial.ttf"};
constexpr int MARGIN = 12;
// Room for the text under the frame. draw uses 8 + 22 + 3 * 18 = 84 pixels there, which fit into
// these 80 plus the bottom margin of 12; a further line needs a larger value.
constexpr int TEXT_HEIGHT = 4 * 18 + 8;
constexpr int MIN_WIDTH = 460;
const char* const KEYS_HELP = "Left/Right: State   Space: pause   Comma/Period: frame   M: sound   Esc: quit";

} // namespace

SkinPreview::SkinPreview(LoadedSkin loaded, const std::string& skinName) : skin(std::move(loaded)), skinName(skinName)
{
    // Width and height are maximised separately over all States, so the window never has to change
    // size: frames of 100x40 and 50x90 give an area of 100x90. Frames that are null are passed
    // over.
    for (const auto& state : skin.states) {
        for (const SdlSurfacePtr& frame : state->frames) {
            if (frame) {
                frameAreaW = std::max(frameAreaW, frame->w);
                frameAreaH = std::max(frameAreaH, frame->h);
            }
        }
    }
    // Keeps a visible area when no frame was loaded.
    frameAreaW = std::max(frameAreaW, 64);
    frameAreaH = std::max(frameAreaH, 64);
}

SkinPreview::~SkinPreview()
{
    sound.stop(); // before the clips it may be reading go
}

bool SkinPreview::open()
{
    const int width = std::max(MIN_WIDTH, frameAreaW + 2 * MARGIN);
    const int height = frameAreaH + 2 * MARGIN + TEXT_HEIGHT;
    window.reset(SDL_CreateWindow(("nalvu-skin preview: " + skinName).c_str(), width, height, 0));
    if (!window) {
        return false;
    }
    // A missing font does not make open fail: draw leaves out the lines whose font is null.
    titleFont = openFont(FONTS, 14.0f, MessageChannel::Log);
    font = openFont(FONTS, 10.0f, MessageChannel::Log);
    enterState(0, SDL_GetTicks());
    return true;
}

const State* SkinPreview::current() const
{
    // With no States stateIndex stays 0, which is out of range here, so callers must expect null.
    return stateIndex < skin.states.size() ? skin.states[stateIndex].get() : nullptr;
}

uint64_t SkinPreview::stateDuration() const
{
    const State* state = current();
    if (!state) {
        return MIN_STATE_MS;
    }
    // Negative values are raised before the cast, which would otherwise turn them into huge
    // unsigned times.
    const uint64_t cycle =
        static_cast<uint64_t>(std::max(state->count, 1)) * static_cast<uint64_t>(std::max(state->interval, 0));
    // Eight frames at 100 ms make a cycle of 800, and twice that is under the minimum, so the
    // State gets 2000 ms; fifteen such frames get 3000 ms.
    return std::max(MIN_STATE_MS, 2 * cycle);
}

void SkinPreview::enterState(size_t index, uint64_t now)
{
    sound.stop();
    // Any index is accepted and wraps round, so callers can add to stateIndex without checking the
    // end.
    stateIndex = skin.states.empty() ? 0 : index % skin.states.size();
    frameIndex = 0;
    stateStart = now;
    frameTime = now;
    State* state = skin.states.empty() ? nullptr : skin.states[stateIndex].get();
    if (state) {
        // As Nalvu enters a State: the clip starts again from the top.
        state->clip.played = false;
        if (!muted) {
            sound.play(&state->clip);
        }
        std::printf("State %zu/%zu %s\n", stateIndex + 1, skin.states.size(), inQuotes(state->name).c_str());
        std::fflush(stdout);
    }
}

void SkinPreview::handleKey(SDL_Keycode key, uint64_t now)
{
    // Going back adds count - 1 instead of subtracting 1, which keeps the unsigned index from
    // passing below zero: of 5 States, index 0 goes to 4. The minimum of 1 for frames keeps the
    // remainders below from dividing by zero.
    const size_t count = std::max<size_t>(skin.states.size(), 1);
    const State* state = current();
    const int32_t frames = state ? std::max<int32_t>(static_cast<int32_t>(state->frames.size()), 1) : 1;
    switch (key) {
    case SDLK_RIGHT:
    case SDLK_DOWN:
    case SDLK_N: enterState(stateIndex + 1, now); break;
    case SDLK_LEFT:
    case SDLK_UP:
    case SDLK_P: enterState(stateIndex + count - 1, now); break;
    case SDLK_SPACE:
        paused = !paused;
        // Both clocks start again, or advance would count the pause as playing time and skip ahead
        // on resuming. The State therefore gets its full duration once more.
        stateStart = now;
        frameTime = now;
        break;
    case SDLK_PERIOD:
        paused = true;
        frameIndex = (frameIndex + 1) % frames;
        break;
    case SDLK_COMMA:
        paused = true;
        frameIndex = (frameIndex + frames - 1) % frames;
        break;
    case SDLK_M:
    case SDLK_S:
        muted = !muted;
        if (muted) {
            sound.stop();
        } else if (state) {
            sound.play(&skin.states[stateIndex]->clip);
        }
        break;
    case SDLK_ESCAPE:
    case SDLK_Q: quit = true; break;
    default: break;
    }
}

void SkinPreview::advance(uint64_t now)
{
    const State* state = current();
    if (!state || paused) {
        return;
    }
    // Tested before the frames, because enterState resets both clocks and nothing is left to catch
    // up. A skin with a single State just keeps looping.
    if (now >= stateStart + stateDuration() && skin.states.size() > 1) {
        enterState(stateIndex + 1, now);
        return;
    }
    // The animation clock as the Pet runs it: a frame per interval.
    const uint64_t interval = static_cast<uint64_t>(std::max(state->interval, 0));
    // Catches up after a slow round without losing the remainder: with an interval of 100 and 250
    // ms gone, two frames pass and 50 ms stay on the clock. An interval of 0 would never end the
    // loop, so it moves one frame per call.
    while (now >= frameTime + interval && !state->frames.empty()) {
        frameIndex = frameIndex + 1 >= static_cast<int32_t>(state->frames.size()) ? 0 : frameIndex + 1;
        frameTime += interval;
        if (interval == 0) {
            frameTime = now;
            break;
        }
    }
}

void SkinPreview::draw()
{
    const State* state = current();
    std::string title = skinName + ": no States";
    std::string about, status;
    if (state) {
        const bool random = std::find(skin.randomPool.begin(), skin.randomPool.end(), state) != skin.randomPool.end();
        title = std::to_string(stateIndex + 1) + "/" + std::to_string(skin.states.size()) + "  " + visible(state->name);
        about = ContactSheet::describe(*state, random);
        status = "frame " + std::to_string(frameIndex + 1) + "/" + std::to_string(state->frames.size());
        if (!state->frames.empty() && !state->frames[frameIndex]) {
            status += " (missing)";
        }
        status += paused ? "   paused" : "";
        status += state->clip.length == 0 ? "   no sound" : (muted ? "   sound off" : "   sound on");
    }
    // Set before the surface is asked for, so it is current even when nothing can be drawn.
    caption = title + " | " + about + " | " + status;

    // Fetched on every draw because SDL may replace the surface when the window changes. It
    // belongs to the window and is not freed here.
    SDL_Surface* target = SDL_GetWindowSurface(window.get());
    if (!target) {
        return;
    }
    SDL_FillSurfaceRect(target, nullptr, SDL_MapSurfaceRGB(target, 244, 244, 240));
    const SDL_Rect area = {MARGIN, MARGIN, frameAreaW, frameAreaH};
    drawCheckerboard(target, area);
    if (state && frameIndex < static_cast<int32_t>(state->frames.size()) && state->frames[frameIndex]) {
        // SDL takes only the position from this rectangle; the size comes from the frame.
        SDL_Rect at = {area.x, area.y, 0, 0};
        SDL_BlitSurface(state->frames[frameIndex].get(), nullptr, target, &at);
    }
    int y = area.y + area.h + 8;
    // `y` moves on even when a text is left out, so the lines below keep their places.
    const auto line = [&](TTF_Font* with, const std::string& text, int advance) {
        if (with && !text.empty()) {
            const SdlSurfacePtr rendered = renderText(with, text);
            blitText(rendered.get(), target, MARGIN, y);
        }
        y += advance;
    };
    line(titleFont.get(), title, 22);
    line(font.get(), about, 18);
    line(font.get(), status, 18);
    line(font.get(), KEYS_HELP, 18);
    SDL_UpdateWindowSurface(window.get());
}

void SkinPreview::step(uint64_t now)
{
    SDL_Event event;
    while (SDL_PollEvent(&event)) {
        if (event.type == SDL_EVENT_QUIT || event.type == SDL_EVENT_WINDOW_CLOSE_REQUESTED) {
            quit = true;
        } else if (event.type == SDL_EVENT_KEY_DOWN) {
            handleKey(event.key.key, now);
        }
    }
    advance(now);
    draw();
}

void SkinPreview::run()
{
    while (!quit) {
        step(SDL_GetTicks());
        // Given no event to fill, SDL leaves the one that ends the wait in the queue, where the
        // next step finds it. Without input the loop turns about every 15 ms.
        SDL_WaitEventTimeout(nullptr, 15);
    }
}
