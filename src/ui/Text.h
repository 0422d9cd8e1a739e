#pragma once

#include "sdl/SdlPtr.h"

#include <SDL3/SDL.h>
#include <SDL3_ttf/SDL_ttf.h>

#include <string>
#include <vector>

// Font lookup and text drawing shared by the widgets that show text. A font
// lives only while one widget builds its look: open, render, blit, close.

using TtfFontPtr = std::unique_ptr<TTF_Font, SdlDeleter<TTF_CloseFont>>;

// Where a widget reports its text failures.
enum class MessageChannel {
    StandardOutput, // the line on stdout, flushed
    Log,            // through SDL_Log
};

// The paths tried for one font file name, in order: the system's fonts
// (when it has a place for that name), "C:/windows/fonts/",
// "/usr/share/fonts/TTF/", then the current directory.
std::vector<std::string> fontPathsFor(const std::string& fileName);

// Opens the first candidate that opens, trying every path of one name before
// the next name. When none opens, reports "TTF_OpenFont is broken!" on
// `channel` and returns null. `openedPath`, when given, receives the path
// that opened.
TtfFontPtr openFont(const std::vector<std::string>& candidates, float pointSize, MessageChannel channel,
                    std::string* openedPath = nullptr);

// `text` (UTF-8, full byte length) in opaque black, anti-aliased; null on
// failure, with SDL's error text set.
SdlSurfacePtr renderText(TTF_Font* font, const std::string& text);

// Blits a rendered text onto `target` with its top-left corner at (x, y);
// the blit clips what lies outside. Does nothing when either is null.
void blitText(SDL_Surface* text, SDL_Surface* target, int x, int y);

// Writes one line to standard output and flushes it.
void printLine(const char* text);

// Reports that a text could not be rendered: SDL's error text as a line on
// standard output, or "RenderText failed <error>" through SDL_Log.
void reportRenderFailure(MessageChannel channel);
