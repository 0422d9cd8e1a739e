/*
 * Composes a background and a list of items into one surface and passes pointer events on to the
 * items. A background must be set, or the surfaces made by a subclass, before there is anything to
 * draw or an area to press. Presses are tested against the surface size, from the dialog's own
 * origin; one outside only sets the closed flag, and the holder of the dialog acts on it.
 */
#include "ui/Dialog.h"

#include "ui/WidgetSurface.h"

#include <SDL3_image/SDL_image.h>

#include <utility>

Dialog::Dialog() : rect{0, 0, 0, 0}, closed(false) { }

Dialog::~Dialog() = default;

bool Dialog::needsRedraw()
{
    return true;
}

void Dialog::draw()
{
    if (!surface) {
        return;
    }
    if (background) {
        SDL_BlitSurface(background.get(), nullptr, surface.get(), nullptr);
    }
    // Later items cover earlier ones. Only the position in an item's rect matters here: the blit
    // takes its size from the image.
    for (const auto& item : items) {
        SDL_Surface* image = item->getSurface();
        if (!image) {
            continue;
        }
        SDL_Rect at = item->rect;
        SDL_BlitSurface(image, nullptr, surface.get(), &at);
    }
}

bool Dialog::pressInside(int x, int y) const
{
    // Without a drawing surface the dialog has no area; only the origin counts.
    const int w = surface ? surface->w : 0;
    const int h = surface ? surface->h : 0;
    return !(x < 0 || y < 0 || x > w || y > h);
}

void Dialog::mouseDown(int x, int y)
{
    if (!pressInside(x, y)) {
        closed = true;
        return;
    }
    // The items are walked in place, so a handler must not add to or remove from this dialog's
    // list.
    for (const auto& item : items) {
        item->mouseDown(x, y);
    }
}

void Dialog::mouseUp(int x, int y)
{
    // Releases are not tested for position, so an item pressed earlier learns of a release outside
    // the dialog.
    for (const auto& item : items) {
        item->mouseUp(x, y);
    }
}

void Dialog::mouseMove(int x, int y)
{
    for (const auto& item : items) {
        item->mouseMove(x, y);
    }
}

void Dialog::mouseButtonDown(int x, int y, int button)
{
    if (!pressInside(x, y)) {
        closed = true;
        return;
    }
    for (const auto& item : items) {
        item->mouseButtonDown(x, y, button);
    }
}

void Dialog::mouseButtonUp(int x, int y, int button)
{
    for (const auto& item : items) {
        item->mouseButtonUp(x, y, button);
    }
}

void Dialog::mouseWheel(int, int, int) { }

SDL_Surface* Dialog::render()
{
    if (needsRedraw()) {
        draw();
    }
    return surface.get();
}

bool Dialog::loadBackground(const std::string& path)
{
    return useBackground(SdlSurfacePtr(IMG_Load(path.c_str())));
}

bool Dialog::useBackground(SdlSurfacePtr picture)
{
    if (!picture) {
        return false;
    }
    // Built in a local first, so that a failure returns with the old background and surface still
    // in place.
    SdlSurfacePtr drawing(createWidgetSurface(picture->w, picture->h));
    if (!drawing) {
        return false;
    }
    // A second background replaces the first.
    background = std::move(picture);
    surface = std::move(drawing);
    const SDL_Rect whole = {0, 0, surface->w, surface->h};
    SDL_SetSurfaceClipRect(surface.get(), &whole);
    rect.w = background->w;
    rect.h = background->h;
    return true;
}

SDL_Rect* Dialog::getRect()
{
    return &rect;
}

void Dialog::setRect(SDL_Rect r)
{
    // Does not resize the surface, so the area that pressInside accepts stays the same.
    rect = r;
}

void Dialog::setClosed(bool c)
{
    closed = c;
}

bool Dialog::isClosed() const
{
    return closed;
}
