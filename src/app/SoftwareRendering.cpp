#include "app/SoftwareRendering.h"

#if defined(__linux__)

#include <SDL3/SDL_hints.h>
#include <SDL3/SDL_render.h>
#include <SDL3/SDL_stdinc.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#if defined(NALVU_HAVE_X11)
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#endif

namespace {

// True when the hints in force, ours or the environment's, have the windows
// drawn in software into their own frame buffers.
bool softwareInForce()
{
    const char* driver = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const size_t length = std::strlen(SDL_SOFTWARE_RENDERER);
    return driver && std::strncmp(driver, SDL_SOFTWARE_RENDERER, length) == 0 &&
           (driver[length] == '\0' || driver[length] == ',') &&
           !SDL_GetHintBoolean(SDL_HINT_FRAMEBUFFER_ACCELERATION, true);
}

// The id of a 32-bit visual with an alpha channel on the X display that SDL
// is going to open, as SDL's hints write it, or "" when there is none or SDL
// will not start on X11.
std::string alphaVisualId()
{
#if defined(NALVU_HAVE_X11)
    const char* drivers = SDL_GetHint(SDL_HINT_VIDEO_DRIVER);
    if (drivers && SDL_strncasecmp(drivers, "x11", 3) != 0) {
        return ""; // another driver comes first: do not reach for an X server
    }
    Display* display = XOpenDisplay(nullptr);
    if (!display) {
        return "";
    }
    XVisualInfo info{};
    std::string id;
    if (XMatchVisualInfo(display, DefaultScreen(display), 32, TrueColor, &info)) {
        char text[32];
        std::snprintf(text, sizeof text, "0x%lx", static_cast<unsigned long>(info.visualid));
        id = text;
    }
    XCloseDisplay(display);
    return id;
#else
    return "";
#endif
}

} // namespace

void preferSoftwareRendering()
{
    std::string drivers = SDL_SOFTWARE_RENDERER;
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
        const char* name = SDL_GetRenderDriver(i);
        if (name && std::strcmp(name, SDL_SOFTWARE_RENDERER) != 0) {
            drivers.append(",").append(name);
        }
    }
    // Normal priority: a value in the environment wins over every hint here.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, drivers.c_str());
    // Otherwise SDL backs the software renderer's window surface with an
    // OpenGL texture, and the driver is loaded after all.
    SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    if (softwareInForce()) {
        // A window that is not OpenGL gets the screen's default visual, which
        // has no alpha: under a compositor, partly transparent pixels of a
        // frame would turn opaque. A 32-bit visual keeps them as OpenGL did.
        const std::string visual = alphaVisualId();
        if (!visual.empty()) {
            SDL_SetHint(SDL_HINT_VIDEO_X11_WINDOW_VISUALID, visual.c_str());
        }
    }
    // GTK, which SDL loads for the tray icon, probes OpenGL once per display
    // to choose its visuals, unless an earlier GTK program left its choice on
    // the root window. Its menus draw without OpenGL either way. A value the
    // user has set stays.
    setenv("GDK_GL", "disable", 0);
}

#else

void preferSoftwareRendering() { }

#endif
