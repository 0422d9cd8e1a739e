#include "app/CompanionView.h"

#include "app/PresentSurface.h"
#include "platform/Desktop.h"
#include "platform/WindowShape.h"

#include <SDL3/SDL_log.h>

namespace {
constexpr int PLACEHOLDER_SIZE = 16;
}

CompanionView::CompanionView(SDL_Window* window, SDL_Renderer* renderer, Desktop& desktop)
    : window(window), renderer(renderer), desktop(desktop), nativeShape(WindowShape::supported(window))
{
    // A missing frame still needs a surface for the texture, size and shape.
    placeholder.reset(SDL_CreateSurface(PLACEHOLDER_SIZE, PLACEHOLDER_SIZE, SDL_PIXELFORMAT_ABGR8888));
    if (placeholder) {
        SDL_ClearSurface(placeholder.get(), 0, 0, 0, 0);
    }
}

CompanionView::Requests CompanionView::pending(const SDL_Surface* frame, int x, int y) const
{
    Requests requests;
    requests.position = !placed || x != placedX || y != placedY;
    requests.size = frame->w != sizedW || frame->h != sizedH;
    requests.shape = frame != shapedFrame;
    requests.draw = frame != drawnFrame;
    return requests;
}

bool CompanionView::show(SDL_Surface* frame, int x, int y)
{
    if (!frame) {
        frame = placeholder.get();
    }
    if (!frame) {
        return true; // out of memory for even 16 x 16: skip drawing this pass
    }
    const Requests requests = pending(frame, x, y);
    SdlTexturePtr texture;
    if (requests.draw) {
        texture.reset(SDL_CreateTexture(renderer, frame->format, SDL_TEXTUREACCESS_STREAMING, frame->w, frame->h));
        if (!texture) {
            SDL_Log("Couldn't create texture: %s\n", SDL_GetError());
            return false;
        }
    }
    if (requests.position) {
        SDL_SetWindowPosition(window, x, y);
        placed = true;
        placedX = x;
        placedY = y;
    }
    if (requests.size) {
        SDL_SetWindowSize(window, frame->w, frame->h);
        sizedW = frame->w;
        sizedH = frame->h;
    }
    if (requests.shape) {
        if (!nativeShape) {
            SDL_SetWindowShape(window, frame);
            shapedFrame = frame;
        } else if (WindowShape::apply(window, frame, desktop.shapeBounding())) {
            // SDL's X11 shape call leaves a server-side pixmap behind on
            // every call; the platform's own sets the shape from runs of pixels.
            shapedFrame = frame;
        }
    }
    if (!shown) {
        // Shown only now, where the frame is: no empty 10 x 10 window in the
        // middle of the screen first.
        desktop.showCompanion(window);
        shown = true;
    }
    if (requests.draw) {
        presentSurface(renderer, std::move(texture), frame);
        drawnFrame = frame;
    }
    if (requests.position || requests.size || requests.shape) {
        desktop.flush(window);
    }
    return true;
}
