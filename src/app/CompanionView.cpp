#include "app/CompanionView.h"

#include "app/PresentSurface.h"
#include "platform/Desktop.h"
#include "platform/WindowShape.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_timer.h>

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

CompanionView::Requests CompanionView::pending(const SDL_Surface* frame, int x, int y, Uint64 now) const
{
    Requests requests;
    requests.position = !placed || scale.toScreen(x) != placedX || scale.toScreen(y) != placedY;
    requests.size = scale.toScreen(frame->w) != sizedW || scale.toScreen(frame->h) != sizedH;
    // A widened shape follows the window where it moves (what the user saw
    // stays where it was) and narrows again when the time is over.
    const bool widening = now < widenUntil;
    requests.shape = frame != shapedFrame || widening != widened || (widening && requests.position);
    requests.draw = frame != drawnFrame || redrawNeeded;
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
    const Uint64 now = SDL_GetTicks();
    const Requests requests = pending(frame, x, y, now);
    // What reaches the screen: the frame, or its copy at the whole scale.
    SDL_Surface* picture = frame;
    if (scale.factor > 1) {
        if (enlargedFrom != frame) {
            enlarged = scale.enlarge(frame);
            enlargedFrom = frame;
        }
        if (enlarged) {
            picture = enlarged.get();
        }
    }
    // The frames of a skin share a size and format: one texture takes each
    // new picture in turn. Making one zeroes it and the renderer's copy in
    // the window's format, which cost more than the frame's own copy.
    if (requests.draw &&
        (!texture || texture->w != picture->w || texture->h != picture->h || texture->format != picture->format)) {
        texture.reset(
            SDL_CreateTexture(renderer, picture->format, SDL_TEXTUREACCESS_STREAMING, picture->w, picture->h));
        if (!texture) {
            SDL_Log("Couldn't create texture: %s\n", SDL_GetError());
            return false;
        }
    }
    if ((frame != drawnFrame || requests.position) && shown) {
        replacedFrame = drawnFrame;
        replacedX = placedX;
        replacedY = placedY;
        changedAt = now;
    }
    if (requests.position) {
        placed = true;
        placedX = scale.toScreen(x);
        placedY = scale.toScreen(y);
        SDL_SetWindowPosition(window, placedX, placedY);
    }
    if (requests.size) {
        SDL_SetWindowSize(window, picture->w, picture->h);
        sizedW = picture->w;
        sizedH = picture->h;
    }
    if (requests.shape) {
        SDL_Surface* shape = picture;
        SdlSurfacePtr widenedShape;
        if (now < widenUntil) {
            widenedShape = widenedBy.widen(picture, placedX, placedY);
            shape = widenedShape ? widenedShape.get() : picture;
        }
        if (!nativeShape) {
            SDL_SetWindowShape(window, shape);
            shapedFrame = frame;
        } else if (WindowShape::apply(window, shape, desktop.shapeBounding())) {
            // SDL's X11 shape call leaves a server-side pixmap behind on
            // every call; the platform's own sets the shape from runs of pixels.
            shapedFrame = frame;
        }
        widened = shape != picture;
    }
    if (!shown) {
        // Shown only now, where the frame is: no empty 10 x 10 window in the
        // middle of the screen first.
        desktop.showCompanion(window);
        shown = true;
    }
    if (requests.draw) {
        presentSurface(renderer, texture.get(), picture);
        drawnFrame = frame;
        redrawNeeded = false;
    }
    if (requests.position || requests.size || requests.shape) {
        desktop.flush(window);
    }
    return true;
}
