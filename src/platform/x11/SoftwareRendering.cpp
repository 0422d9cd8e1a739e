#include "platform/SoftwareRendering.h"

#include <SDL3/SDL_hints.h>
#include <SDL3/SDL_render.h>

#include <cstdlib>
#include <cstring>
#include <string>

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
    // (The companion window's visual with alpha, which OpenGL gave it, comes
    // from Desktop, which makes that window.)

    // GTK, which SDL loads for the tray icon, probes OpenGL once per display
    // to choose its visuals, unless an earlier GTK program left its choice on
    // the root window. Its menus draw without OpenGL either way. A value the
    // user has set stays.
    setenv("GDK_GL", "disable", 0);
}
