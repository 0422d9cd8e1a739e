#pragma once

#include "sdl/SdlPtr.h"
#include "ui/Item.h"

#include <memory>
#include <vector>

// An item that shows other items inside its rect, cut to it, and passes
// presses, releases and moves on to them in its own coordinates. Children
// placed above or left of the frame's origin show only their part inside;
// the pop-up list scrolls this way.
class Frame : public Item {
public:
    explicit Frame(SDL_Rect rect);
    Frame(const Frame&) = delete;
    Frame& operator=(const Frame&) = delete;

    // Composes the children first, so the image is always current.
    SDL_Surface* getSurface() override;
    // Passes the press on to every child and returns false.
    bool mouseDown(int x, int y) override;
    void mouseUp(int x, int y) override;
    void mouseMove(int x, int y) override;

    // Appends a non-null item, which the frame owns from now on; returns it
    // (null, with nothing appended, for a null item).
    template <typename T> T* addChild(std::unique_ptr<T> item)
    {
        T* added = item.get();
        if (item) {
            children.push_back(std::move(item));
        }
        return added;
    }
    // The child at `index`, or null when there is no such child.
    Item* child(int index);
    // Blits every child onto the frame's surface (which is not cleared).
    void compose();

    std::vector<std::unique_ptr<Item>> children;
    SdlSurfacePtr ownSurface; // starts opaque white
};
