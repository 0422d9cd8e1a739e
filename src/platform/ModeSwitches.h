#pragma once

#include <SDL3/SDL_video.h>

// SDL 3.2 on X11 looks at the displays again, and sends its display events,
// only when RandR reports a change of an output (one plugged in, unplugged,
// or given new modes). Switching an output to another of its modes (a game,
// a projector set-up, `xrandr --mode`) changes only the output's CRTC, and
// SDL would go on reporting the old mode; an output switched off (`xrandr
// --off`) stays connected, and SDL would go on listing it. Once installed,
// such CRTC changes reach SDL as a change of the output the CRTC drives, and
// an output that no CRTC drives as one unplugged, so SDL refreshes its
// displays and sends its display events. Does nothing off X11, where SDL
// sees such switches itself.
void reportModeSwitches(SDL_Window* window);
