#pragma once

#include "platform/SeenOutline.h"

#include <SDL3/SDL_events.h>
#include <SDL3/SDL_video.h>

#include <memory>

// The second press of a double-click on the dog. The first press changes
// the dog's picture, and with it the window's shape, so the second may fall
// on a pixel that is transparent now, which the window system would hand to
// the window below. For a double-click's time after a press on the dog, the
// desktop points where the user saw the dog (`seen`) take presses for Nalvu
// as well. Nothing is grabbed: a press anywhere else goes where it always
// goes, at once, whatever Nalvu is doing, and no other program's grab of a
// button can collide with Nalvu's.
//
// Where the dog's window is cut to the dog by its input shape alone (the
// window region on Windows, XWayland's input shape), that shape widens:
// while armed, CompanionView shapes the window to the frame and `seen`
// together (widensDog()). A plain X server cuts the window by its bounding
// shape too, and no press reaches a window beyond that; widened, it would
// show the transparent pixels as black wherever no compositor blends them.
// There an input-only window of Nalvu's, never drawn, lies under the dog's
// window for the time, shaped to `seen`: its presses come back from next()
// as presses on the dog's window, each followed by its release.
class PressCatcher {
public:
    // `boundingShape`: the dog's window is cut by a bounding shape as well.
    PressCatcher(SDL_Window* dog, bool boundingShape);
    ~PressCatcher();
    PressCatcher(const PressCatcher&) = delete;
    PressCatcher& operator=(const PressCatcher&) = delete;

    // After a press on the dog: until SDL_GetTicks() reaches `until`, a
    // press on `seen` reaches Nalvu.
    void arm(const SeenOutline& seen, Uint64 until);
    // Once a pass: the catcher's own window goes once the time is over and
    // the buttons it took are released.
    void tend(Uint64 now);
    // A press taken by the catcher's own window or its release, as SDL would
    // report them on the dog's window; false when there is none left.
    bool next(SDL_Event& event);

    // Whether the dog's window itself must take the presses on `seen`:
    // false where the catcher has a window of its own for them.
    bool widensDog() const;

    struct Native;
    std::unique_ptr<Native> native;
};
