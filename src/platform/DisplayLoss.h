#pragma once

// When the X server goes away, Xlib ends the process from inside whichever
// call noticed it, and the toolkit behind the tray icon does so without a
// word, leaving the icon's temporary files behind. Once this is installed,
// that end logs "Lost the connection to the display %s", runs `cleanUp` with
// `data`, and ends the process with status 1 as before. Install it after the
// tray icon exists (the toolkit sets its own handler when it starts).
// Does nothing off X11.
void reportDisplayLoss(void (*cleanUp)(void* data), void* data);
