#pragma once

#include <SDL3/SDL_surface.h>

#include <X11/Xlib.h>

#include <vector>

// The opaque pixels of `surface` (any alpha counts; a colour key is
// transparent) as one rectangle per horizontal run, top to bottom and left
// to right, as the shape extension takes them (YXBanded): no server-side
// pixmap to create and free for every shape. False, with `runs` left
// empty, when the surface cannot be read.
bool opaqueRuns(SDL_Surface* surface, std::vector<XRectangle>& runs);
