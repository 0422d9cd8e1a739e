#pragma once

#include "sdl/SdlPtr.h"
#include "skin/LoadedSkin.h"
#include "sound/SoundPlayer.h"

#include "ui/Text.h"

#include <cstdint>
#include <string>

// `nalvu-skin preview`: a window that plays each State of a skin in turn,
// at its own interval and with its sound as Nalvu plays it, on a
// checkerboard so that transparency shows, with the State's name and what
// it is. Keys step through States and frames.
class SkinPreview {
public:
    // A State plays at least this long, and at least twice through, before
    // the next one comes.
    static constexpr uint64_t MIN_STATE_MS = 2000;

    SkinPreview(LoadedSkin skin, const std::string& skinName);
    ~SkinPreview();
    SkinPreview(const SkinPreview&) = delete;
    SkinPreview& operator=(const SkinPreview&) = delete;

    // Opens the window; false with SDL's error when it cannot.
    bool open();
    // Runs until the window is closed or Escape or Q is pressed.
    void run();
    // Takes every waiting event, then advances the clocks to `now`, draws
    // and plays what is due.
    void step(uint64_t now);

    void handleKey(SDL_Keycode key, uint64_t now);
    void enterState(size_t index, uint64_t now);

    LoadedSkin skin;
    std::string skinName;
    size_t stateIndex = 0;
    int32_t frameIndex = 0;
    bool paused = false;
    bool muted = false;
    bool quit = false;
    uint64_t stateStart = 0;
    uint64_t frameTime = 0;
    SoundPlayer sound;
    SdlWindowPtr window;
    // What the window shows now, for whoever watches (tests, a terminal).
    std::string caption;

private:
    TtfFontPtr titleFont;
    TtfFontPtr font;
    int frameAreaW = 0;
    int frameAreaH = 0;

    const State* current() const;
    void advance(uint64_t now);
    void draw();
    uint64_t stateDuration() const;
};
