#include "platform/DisplayLoss.h"

#include <SDL3/SDL_log.h>
#include <SDL3/SDL_video.h>

#include <X11/Xlib.h>
#include <unistd.h>

#include <cstring>

namespace {

void (*cleanUpOnLoss)(void*) = nullptr;
void* cleanUpData = nullptr;

// The clean-up may touch the lost connection again (the tray's toolkit has
// one of its own), which comes back here: it ends then, the files are gone
// by that time.
int onConnectionLost(Display* display)
{
    static bool ending = false;
    if (!ending) {
        ending = true;
        SDL_Log("Lost the connection to the display %s", DisplayString(display));
        // Whatever the clean-up does, the process ends.
        alarm(3);
        if (cleanUpOnLoss) {
            cleanUpOnLoss(cleanUpData);
        }
    }
    _exit(1);
}

} // namespace

void reportDisplayLoss(void (*cleanUp)(void* data), void* data)
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) {
        return;
    }
    cleanUpOnLoss = cleanUp;
    cleanUpData = data;
    XSetIOErrorHandler(onConnectionLost);
}
