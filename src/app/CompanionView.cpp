#include "app/CompanionView.h"

#include "app/PresentSurface.h"
#include "app/X11Shape.h"

#include <SDL3/SDL_log.h>

namespace {
constexpr int PLACEHOLDER_SIZE = 16;
}

CompanionView::CompanionView(SDL_Window* window, SDL_Renderer* renderer)
    : window(window), renderer(renderer), x11Shape(X11Shape::supported(window))
{
    // A missing frame still needs a surface for the texture, size and shape.
    placeholder.reset(SDL_CreateSurface(PLACEHOLDER_SIZE, PLACEHOLDER_SIZE, SDL_PIXELFORMAT_ABGR8888));
    if (placeholder) {
        SDL_ClearSurface(placeholder.get(), 0, 0, 0, 0);
    }
}

bool CompanionView::show(SDL_Surface* frame, int x, int y)
{
    if (!frame) {
        frame = placeholder.get();
    }
    if (!frame) {
        return true; // out of memory for even 16 x 16: skip drawing this pass
    }
    SdlTexturePtr texture(SDL_CreateTexture(renderer, frame->format, SDL_TEXTUREACCESS_STREAMING, frame->w, frame->h));
    if (!texture) {
        SDL_Log("Couldn't create texture: %s\n", SDL_GetError());
        return false;
    }
    SDL_SetWindowPosition(window, x, y);
    SDL_SetWindowSize(window, frame->w, frame->h);
    if (x11Shape) {
        // SDL's X11 shape call leaves a server-side pixmap behind on every
        // call, which would grow the X server by megabytes an hour; shape the
        // window ourselves, and only when the frame changes.
        if (frame != shapedFrame && X11Shape::apply(window, frame)) {
            shapedFrame = frame;
        }
    } else {
        SDL_SetWindowShape(window, frame);
    }
    presentSurface(renderer, std::move(texture), frame);
    return true;
}
