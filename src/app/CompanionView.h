#pragma once

#include "app/PixelScale.h"
#include "platform/SeenOutline.h"
#include "sdl/SdlPtr.h"

#include <SDL3/SDL_render.h>
#include <SDL3/SDL_stdinc.h>
#include <SDL3/SDL_video.h>

class Desktop;

// Shows one frame in the companion window: moved, sized and shaped to the
// frame, drawn through a streaming texture kept while frames keep its size.
// Only what changed since the last pass reaches the window system: every
// request makes the window manager or compositor work (and SDL turns even an
// unchanged size into a hints round trip, a resize, a move and a raise), which
// idles a desktop at a good share of a core for nothing.
class CompanionView {
public:
    // The window starts hidden; `desktop` shows it with the first frame.
    CompanionView(SDL_Window* window, SDL_Renderer* renderer, Desktop& desktop);
    CompanionView(const CompanionView&) = delete;
    CompanionView& operator=(const CompanionView&) = delete;

    // What one show() sends to the window system.
    struct Requests {
        bool position = false;
        bool size = false;
        bool shape = false;
        bool draw = false;
    };

    // Shows `frame` (or a small transparent placeholder when it is null) with
    // its top-left corner at (x, y), both in the dog's own pixels, which
    // `scale` turns into the desktop's. Returns false only when the texture
    // cannot be created, after logging it.
    bool show(SDL_Surface* frame, int x, int y);

    // What show() would send for this frame and position at the time `now`
    // (SDL_GetTicks).
    Requests pending(const SDL_Surface* frame, int x, int y, Uint64 now) const;

    // Until SDL_GetTicks() reaches `until`, the window takes presses on
    // `seen` too: its shape is the frame's and `seen` together, where the
    // window is cut by its input shape alone (see PressCatcher).
    void widen(const SeenOutline& seen, Uint64 until)
    {
        widenedBy = seen;
        widenUntil = until;
    }

    // Forget the last shape and picture, so the next frame is shaped and
    // drawn even if a new skin's surface happens to reuse an old address.
    void invalidateShape()
    {
        shapedFrame = nullptr;
        drawnFrame = nullptr;
        enlargedFrom = nullptr;
        replacedFrame = nullptr;
    }

    // The window lost its pixels (exposed) or SDL caught up with a new size:
    // draw the frame again in the next pass.
    // The frame on screen is still the one whose outline takes presses.
    void redraw() { redrawNeeded = true; }

    SDL_Window* window;
    SDL_Renderer* renderer;
    Desktop& desktop;
    SdlSurfacePtr placeholder; // fully transparent
    SdlTexturePtr texture;     // the picture's pixels on their way to the window
    PixelScale scale;
    SdlSurfacePtr enlarged;                    // the frame as the screen shows it, when scaled
    const SDL_Surface* enlargedFrom = nullptr; // and which frame that is
    bool nativeShape;                          // the window is shaped by the platform's own layer

    // What the window system was last sent, in the desktop's pixels.
    bool shown = false;
    bool placed = false;
    int placedX = 0;
    int placedY = 0;
    int sizedW = 0;
    int sizedH = 0;
    const SDL_Surface* shapedFrame = nullptr; // frame whose outline the window has now
    SeenOutline widenedBy;                    // what the shape holds besides the frame
    Uint64 widenUntil = 0;                    // ... until then
    bool widened = false;                     // the shape holds widenedBy now
    const SDL_Surface* drawnFrame = nullptr;  // frame on screen now
    bool redrawNeeded = false;                // ... but its pixels were lost
    // What the screen showed before the last change of picture or place,
    // and when (SDL_GetTicks) that change was sent: a press read just after
    // it may have been made on what was shown before.
    const SDL_Surface* replacedFrame = nullptr;
    int replacedX = 0;
    int replacedY = 0;
    Uint64 changedAt = 0;
};
