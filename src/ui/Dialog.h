#pragma once

#include "sdl/SdlPtr.h"
#include "ui/Item.h"

#include <SDL3/SDL.h>

#include <memory>
#include <string>
#include <vector>

// Base of every container shown as a whole (the settings menu, the
// drop-down's pop-up). It composes its background and its items into its
// own surface on request and routes pointer events down to the items.
class Dialog {
public:
    Dialog();
    virtual ~Dialog();
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    // Whether `render` must call `draw`; always true here.
    virtual bool needsRedraw();
    // Blits the background, then every item at its rect, onto `surface`.
    virtual void draw();
    // A press outside 0..surface.w x 0..surface.h (inclusive) closes the
    // dialog; one inside goes to every item.
    virtual void mouseDown(int x, int y);
    virtual void mouseUp(int x, int y);
    virtual void mouseMove(int x, int y);
    virtual void mouseButtonDown(int x, int y, int button);
    virtual void mouseButtonUp(int x, int y, int button);
    // The mouse wheel turned by `steps` notches (positive: away from the
    // user) with the pointer at (x, y); a dialog that scrolls nothing ignores it.
    virtual void mouseWheel(int x, int y, int steps);

    // The composed surface (drawn first when needed); owned by the dialog.
    SDL_Surface* render();
    // Appends a non-null item, which the dialog owns from now on; returns it
    // (null, with nothing appended, for a null item).
    template <typename T> T* addItem(std::unique_ptr<T> item)
    {
        T* added = item.get();
        if (item) {
            items.push_back(std::move(item));
        }
        return added;
    }
    // Loads the background image and makes a drawing surface of its size.
    // False, with nothing changed, when the image cannot be loaded.
    bool loadBackground(const std::string& path);
    // Makes `picture` the background and a drawing surface of its size, and
    // sizes the dialog to it. False, with nothing changed, when `picture` is
    // null or no drawing surface can be made.
    bool useBackground(SdlSurfacePtr picture);
    SDL_Rect* getRect();
    void setRect(SDL_Rect r);
    void setClosed(bool c);
    bool isClosed() const;

    SdlSurfacePtr surface;    // what draw composes into
    SdlSurfacePtr background; // may be null
    SDL_Rect rect;            // place within the dialog that shows it, and size
    std::vector<std::unique_ptr<Item>> items;
    bool closed;

protected:
    // True when (x, y) lies in the dialog's area, edges included.
    bool pressInside(int x, int y) const;
};
