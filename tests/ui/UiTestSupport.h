#pragma once

#include "support/LogCapture.h"
#include "support/OutputCapture.h"
#include "support/Pixels.h"
#include "support/TempFolder.h"
#include "ui/Button.h"

#include <SDL3/SDL.h>

#include <string>
#include <vector>

// Helpers of the toolkit's tests: surfaces that tell where each pixel came
// from, captured standard output, and a world without font files.

// The settings menu's two button colours, pale green and pale red.
constexpr int PALE_GREEN = Button::fromRgb(0xB4C8B4);
constexpr int PALE_RED = Button::fromRgb(0xC8B4B4);

// A w x h surface in the widgets' format with pixel (x, y) = (x, y, 7, 255),
// so every pixel tells where it came from.
SDL_Surface* makeCoordinateSurface(int w, int h);

// No font file can be found: the system lookup is off and the current
// directory is an empty temporary folder. `available` is false when one of
// the fixed folders holds a candidate after all (the test should skip).
class NoFonts {
public:
    NoFonts();
    ~NoFonts();
    bool available;
    TempWorkDir dir;
};

// An item that records what reaches it, for routing tests.
#include "ui/Item.h"
class RecordingItem : public Item {
public:
    RecordingItem(const std::string& name, SDL_Rect rect, std::vector<std::string>* log, bool takes = true);
    ~RecordingItem() override;
    bool mouseDown(int x, int y) override;
    void mouseUp(int x, int y) override;
    void mouseMove(int x, int y) override;
    void mouseButtonDown(int x, int y, int button) override;
    void mouseButtonUp(int x, int y, int button) override;
    std::string name;
    std::vector<std::string>* log;
    bool takes;
    SDL_Surface* own;
};

// The widgets' first font file, DejaVuSans.ttf, where the system keeps it:
// asked of fontconfig by family and style (a different question from the
// program's lookup by file name), or in the Windows fonts folder there. ""
// when it is not installed.
std::string dejaVuSansPath();
// What a font test says when there is no DejaVuSans.ttf.
extern const char* const NO_DEJAVU;

// Entry texts "Skini 0" .. "Skini n-1" for lists and drop-downs.
std::vector<std::string> skinNames(int n);
