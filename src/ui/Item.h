#pragma once

#include <SDL3/SDL.h>

#include <string>

// Base of every widget. An item owns the pixels of its look (in surfaces the
// concrete widget makes) and shows one of them as its current image. All
// coordinates that reach an item are in its parent's coordinates.
class Item {
public:
    explicit Item(SDL_Rect rect);
    virtual ~Item();
    // A widget owns the pixels of its looks: it is never copied.
    Item(const Item&) = delete;
    Item& operator=(const Item&) = delete;

    virtual SDL_Surface* getSurface();
    // True when the item takes the press.
    virtual bool mouseDown(int x, int y);
    virtual void mouseUp(int x, int y);
    virtual void mouseMove(int x, int y);
    virtual void mouseButtonDown(int x, int y, int button);
    virtual void mouseButtonUp(int x, int y, int button);

    // Makes `s` the current image; the previous one is not released.
    void setSurface(SDL_Surface* s);
    SDL_Rect* getRect();
    void setRect(SDL_Rect r);
    void setKey(const std::string& k);
    std::string getKey() const;

    // The item hit test: strictly inside the rect, so the leftmost column
    // and the top row do not count.
    bool hitTest(int x, int y) const;

    SDL_Surface* surface; // current image; owned by the concrete widget
    SDL_Rect rect;        // place in the parent and size of the look
    std::string key;      // the control's settings key, or empty
};
