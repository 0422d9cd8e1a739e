#pragma once

#include <SDL3/SDL_system.h>

// SDL has room for one X11 event hook, and more than one part of this
// backend looks at X events before SDL. Each adds its own here: they run in
// the order they were added, each may rewrite the event for the next and for
// SDL, and SDL handles the event only when every one lets it through.
class X11EventHooks {
public:
    // Adding one that is there already changes nothing.
    static void add(SDL_X11EventHook hook, void* data);
    static void remove(SDL_X11EventHook hook, void* data);
};
