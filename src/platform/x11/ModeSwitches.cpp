#include "platform/ModeSwitches.h"

#include "platform/x11/X11EventHooks.h"
#include "platform/x11/X11Window.h"

#include <SDL3/SDL_system.h>

#include <X11/extensions/Xrandr.h>

#include <cstring>

namespace {

int randrEventBase = 0;

// The output a CRTC drives, or None when it drives none.
RROutput outputOf(Display* display, Window root, RRCrtc crtc)
{
    RROutput output = None;
    XRRScreenResources* resources = XRRGetScreenResourcesCurrent(display, root);
    if (!resources) {
        return None;
    }
    XRRCrtcInfo* info = XRRGetCrtcInfo(display, resources, crtc);
    if (info && info->noutput > 0) {
        output = info->outputs[0];
    }
    if (info) {
        XRRFreeCrtcInfo(info);
    }
    XRRFreeScreenResources(resources);
    return output;
}

bool SDLCALL crtcChangeAsOutputChange(void*, XEvent* event)
{
    if (event->type != randrEventBase + RRNotify) {
        return true;
    }
    const auto* notify = reinterpret_cast<const XRRNotifyEvent*>(event);
    if (notify->subtype == RRNotify_OutputChange) {
        // An output switched off (`xrandr --off`, a laptop lid, a settings
        // panel) stays connected, and SDL would go on listing it where it
        // was: it shows nothing now, so it goes as if unplugged. Switched on
        // again, it reports a change with a CRTC, and SDL adds it anew.
        auto* output = reinterpret_cast<XRROutputChangeNotifyEvent*>(event);
        if (output->crtc == None && output->connection == RR_Connected) {
            output->connection = RR_Disconnected;
        }
        return true;
    }
    if (notify->subtype != RRNotify_CrtcChange) {
        return true;
    }
    const auto* crtc = reinterpret_cast<const XRRCrtcChangeNotifyEvent*>(event);
    const RROutput output = outputOf(crtc->display, crtc->window, crtc->crtc);
    if (output == None) {
        // A CRTC switched off: its output reports that change itself (above).
        return true;
    }
    XRROutputChangeNotifyEvent change;
    std::memset(&change, 0, sizeof(change));
    change.type = crtc->type;
    change.serial = crtc->serial;
    change.send_event = crtc->send_event;
    change.display = crtc->display;
    change.window = crtc->window;
    change.subtype = RRNotify_OutputChange;
    change.output = output;
    change.crtc = crtc->crtc;
    change.mode = crtc->mode;
    change.rotation = crtc->rotation;
    change.connection = RR_Connected;
    std::memcpy(event, &change, sizeof(change));
    return true;
}

} // namespace

void reportModeSwitches(SDL_Window* window)
{
    Display* display = sdlX11Display(window);
    int errorBase = 0;
    if (!display || !XRRQueryExtension(display, &randrEventBase, &errorBase)) {
        return;
    }
    // SDL asks for output changes on every screen's root; CRTC changes join
    // them. X servers keep the first mask a client selected on a window, so
    // the selection is dropped before it is made again with both.
    for (int screen = 0; screen < ScreenCount(display); ++screen) {
        const Window root = RootWindow(display, screen);
        XRRSelectInput(display, root, 0);
        XRRSelectInput(display, root, RROutputChangeNotifyMask | RRCrtcChangeNotifyMask);
    }
    X11EventHooks::add(crtcChangeAsOutputChange, nullptr);
}
