#pragma once

#include <SDL3/SDL.h>

#include <string>
#include <vector>

// Helpers shared by the toolkit's tests: pixel reads, captured output, and a
// world without font files.

struct Rgba {
    int r, g, b, a;
    bool operator==(const Rgba& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};
std::ostream& operator<<(std::ostream& os, const Rgba& c);

Rgba pixelAt(SDL_Surface* surface, int x, int y);
// Pixels in the rectangle whose red, green and blue are all below 100.
int countDark(SDL_Surface* surface, int x, int y, int w, int h);
// A w x h surface in the widgets' format with pixel (x, y) = (x, y, 7, 255),
// so every pixel tells where it came from.
SDL_Surface* makeCoordinateSurface(int w, int h);

// Everything written to standard output between construction and `text`.
class StdoutCapture {
public:
    StdoutCapture();
    ~StdoutCapture();
    std::string text(); // stops capturing on the first call
private:
    int savedFd;
    FILE* file;
    std::string captured;
    bool done;
};

// Every SDL_Log message between construction and destruction.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    std::vector<std::string> messages;

private:
    SDL_LogOutputFunction previous;
    void* previousData;
};

// No font file can be found: the system lookup is off and the current
// directory is an empty temporary folder. `available` is false when one of
// the fixed folders holds a candidate after all (the test should skip).
class NoFonts {
public:
    NoFonts();
    ~NoFonts();
    bool available;
    std::string folder;

private:
    std::string previousCwd;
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

std::string systemDejaVuPath();

// Entry texts "Skini 0" .. "Skini n-1" for lists and drop-downs.
std::vector<std::string> skinNames(int n);
