#pragma once

#include "platform/SeenOutline.h"

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_video.h>

#include <memory>

// The second press of a double-click on the dog. The first press changes
// the dog's picture, and with it the window's shape, so the second may fall
// on a pixel that is transparent now, which the window system hands to the
// window below. For a double-click's time after a press on the dog, the
// catcher looks at every press on the desktop before any window gets it: a
// press on the dog as the user saw it at the first press (`seen`) is taken
// and comes back from next() as a press on the dog's window, followed by its
// release; a press on the dog's window as it is now goes there as usual; any
// other goes on to the window under it as if nothing had looked at it.
//
// On X11 (and XWayland) this is a passive grab of the pointer buttons on the
// root window while armed. Where another program holds such a grab already,
// or elsewhere (Windows keeps what it does), arming does nothing and only
// presses on the dog's window count.
class PressCatcher {
public:
    explicit PressCatcher(SDL_Window* dog);
    ~PressCatcher();
    PressCatcher(const PressCatcher&) = delete;
    PressCatcher& operator=(const PressCatcher&) = delete;

    // After a press on the dog: until SDL_GetTicks() reaches `until`, a
    // press on `seen` is taken.
    void arm(const SeenOutline& seen, Uint64 until);
    // Once a pass: lets go of the desktop's presses once the time is over.
    void tend(Uint64 now);
    // A taken press or its release, as SDL would report them on the dog's
    // window; false when there is none left.
    bool next(SDL_Event& event);

    // Whether the desktop's presses are being looked at now.
    bool armed() const;

    struct Native;
    std::unique_ptr<Native> native;
};
