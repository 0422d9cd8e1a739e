#pragma once

// On Linux, asks SDL to draw both windows with its software renderer straight
// into the window's X frame buffer (shared memory) instead of through OpenGL:
// a sprite this small does not need a 3D driver, which on a machine without a
// GPU maps ~55 MB of Mesa and LLVM and runs a pool of rasteriser threads.
// GTK (loaded for the tray icon) is kept from probing OpenGL on its own.
// The drivers that SDL would otherwise try stay behind the software one, so a
// desktop without an X frame buffer (native Wayland) still gets them.
// Environment variables keep the last word: SDL_RENDER_DRIVER=opengl gives the
// OpenGL renderer. Call before SDL_Init, while no other thread runs. Elsewhere
// it does nothing.
void preferSoftwareRendering();
