/*
 * Finds a font by trying a list of paths, renders text with it, copies the result onto a surface
 * and reports failures. openFont takes its paths from fontPathsFor; the font it returns goes to
 * renderText, whose surface goes to blitText. Fonts and rendered texts reach the caller as owning
 * pointers, and no state is kept between calls.
 */
#include "ui/Text.h"

#include "ui/SystemFontDir.h"

#include <iostream>

namespace {

const char* const FIXED_FONT_FOLDERS[] = {"C:/windows/fonts/", "/usr/share/fonts/TTF/", "./"};
const char* const FONT_MISSING = "TTF_OpenFont is broken!";

} // namespace

std::vector<std::string> fontPathsFor(const std::string& fileName)
{
    std::vector<std::string> paths;
    const std::string system = systemFontPath(fileName);
    if (!system.empty()) {
        paths.push_back(system);
    }
    for (const char* folder : FIXED_FONT_FOLDERS) {
        // No separator is added here, so each folder in the list must end with a slash.
        paths.push_back(folder + fileName);
    }
    return paths;
}

TtfFontPtr openFont(const std::vector<std::string>& candidates, float pointSize, MessageChannel channel,
                    std::string* openedPath)
{
    for (const std::string& name : candidates) {
        for (const std::string& path : fontPathsFor(name)) {
            TtfFontPtr font(TTF_OpenFont(path.c_str(), pointSize));
            if (font) {
                if (openedPath) {
                    *openedPath = path;
                }
                return font;
            }
        }
    }
    if (channel == MessageChannel::Log) {
        SDL_Log("%s", FONT_MISSING);
    } else {
        printLine(FONT_MISSING);
    }
    return nullptr;
}

SdlSurfacePtr renderText(TTF_Font* font, const std::string& text)
{
    const SDL_Color black = {0, 0, 0, 0}; // alpha 0 is drawn opaque by the renderer
    return SdlSurfacePtr(TTF_RenderText_Blended(font, text.data(), text.size(), black));
}

void blitText(SDL_Surface* text, SDL_Surface* target, int x, int y)
{
    if (!text || !target) {
        return;
    }
    // A blit takes only the position from this rectangle; the size comes from the source, so 0 by
    // 0 does not shrink the text.
    const SDL_Rect at = {x, y, 0, 0};
    SDL_BlitSurface(text, nullptr, target, &at);
}

void printLine(const char* text)
{
    std::cout << text << std::endl;
}

void reportRenderFailure(MessageChannel channel)
{
    if (channel == MessageChannel::Log) {
        SDL_Log("RenderText failed %s", SDL_GetError());
    } else {
        printLine(SDL_GetError());
    }
}
