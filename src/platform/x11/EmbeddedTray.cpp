/*
 * Keeps an icon in the X11 system tray over a connection of its own and shows a pop-up picture
 * beside it. create() opens the connection, interns the atoms and docks a window into the running
 * tray. From then on pump() reads the waiting events, passes them to Native::handle() and returns
 * the input gathered there. Drawing the icon and docking again after a tray restart happen inside
 * handle(), so the icon stays blank or lost unless the caller keeps pumping. showPopup() puts the
 * caller's picture into a second window and grabs pointer and keyboard until hidePopup().
 */
#include "platform/EmbeddedTray.h"

#include "platform/x11/IgnoreXErrors.h"
#include "sdl/SdlPtr.h"

#include <SDL3/SDL_endian.h>
#include <SDL3/SDL_video.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/Xrender.h>
#include <X11/keysym.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {
// The opcode of the tray's dock request.
constexpr long SYSTEM_TRAY_REQUEST_DOCK = 0;
// The embedding protocol's version and its "map me" flag.
constexpr long XEMBED_VERSION = 0;
constexpr long XEMBED_MAPPED = 1;
// The size the icon asks for at first; the panel gives it the size it wants.
constexpr int ICON_START_SIZE = 24;
// Between the icon and the pop-up.
constexpr int POPUP_GAP = 2;

// Indexes both ATOM_NAMES and Native::atoms, so a new entry needs its name at the same position in
// ATOM_NAMES, before ATOM_COUNT.
enum AtomIndex {
    TRAY_SELECTION, // named after the screen, see create()
    TRAY_OPCODE,
    TRAY_VISUAL,
    MANAGER,
    XEMBED_INFO,
    WM_NAME_UTF8,
    UTF8_STRING,
    WM_PID,
    WM_WINDOW_TYPE,
    WM_WINDOW_TYPE_POPUP_MENU,
    ATOM_COUNT
};
// The null first entry must be replaced before the names go to XInternAtoms; create() does that in
// a copy.
const char* const ATOM_NAMES[ATOM_COUNT] = {nullptr,
                                            "_NET_SYSTEM_TRAY_OPCODE",
                                            "_NET_SYSTEM_TRAY_VISUAL",
                                            "MANAGER",
                                            "_XEMBED_INFO",
                                            "_NET_WM_NAME",
                                            "UTF8_STRING",
                                            "_NET_WM_PID",
                                            "_NET_WM_WINDOW_TYPE",
                                            "_NET_WM_WINDOW_TYPE_POPUP_MENU"};

// Our pixels as Xlib should read them: 32-bit words in this machine's order.
int hostByteOrder()
{
    return SDL_BYTEORDER == SDL_LIL_ENDIAN ? LSBFirst : MSBFirst;
}

EmbeddedTray::Input::Key keyOf(XKeyEvent& event)
{
    using Key = EmbeddedTray::Input::Key;
    // Column 0 is the keysym without modifiers, so holding Shift does not turn a known key into
    // Other.
    switch (XLookupKeysym(&event, 0)) {
    case XK_Up:
    case XK_KP_Up: return Key::Up;
    case XK_Down:
    case XK_KP_Down: return Key::Down;
    case XK_Return:
    case XK_KP_Enter:
    case XK_space: return Key::Choose;
    case XK_Escape: return Key::Close;
    default: return Key::Other;
    }
}
} // namespace

// Owns the connection and what was made on it. Windows, pictures and pixmaps use None for "not
// there", and the clean-up methods rely on that. The helpers that set no error trap themselves
// (undock(), closePopup(), drawPopup(), scale()) count on their caller to hold one.
struct EmbeddedTray::Native {
    // Separate from SDL's connection, so reading its queue takes no events away from SDL.
    Display* display = nullptr;
    Window root = None;
    Atom atoms[ATOM_COUNT] = {};
    std::string tooltip;
    SdlSurfacePtr source; // the icon as given, ARGB8888; null: none

    // The tray that holds the icon, and the icon's window in it.
    Window manager = None;
    Window icon = None;
    Visual* visual = nullptr;
    int depth = 0;
    Colormap colormap = None; // only for the tray's own visual
    // The icon window as a drawing target for XRender; made and freed together with that window.
    Picture iconTarget = None;
    // The size last reported for the icon window. undock() leaves it alone, so a new window starts
    // at the size the old one had.
    int width = ICON_START_SIZE;
    int height = ICON_START_SIZE;
    // The icon scaled to the window, premultiplied, as the server keeps it.
    Pixmap scaledPixmap = None;
    Picture scaled = None;
    // The window size the scaled icon was made for; 0 makes the next scale() do the work again.
    int scaledForWidth = 0;
    int scaledForHeight = 0;
    // Where the scaled icon sits inside the window, in window coordinates.
    SDL_Rect scaledRect{};

    Window popup = None;
    // In root coordinates; popupInput() subtracts its corner from the pointer's position.
    SDL_Rect popupRect{};
    SdlSurfacePtr popupPicture; // XRGB8888

    // Filled by handle() and emptied by pump().
    std::vector<Input> inputs;

    ~Native()
    {
        if (!display) {
            return;
        }
        {
            // The trap syncs with the server when it goes, so it has to end before the connection
            // is closed.
            IgnoreXErrors trap(display);
            closePopup();
            undock();
        }
        XCloseDisplay(display);
    }

    // What tells the windows apart: the class names, the title, the process.
    void setCommonProperties(Window window, const char* className, const char* name)
    {
        XClassHint hint{const_cast<char*>(className), const_cast<char*>("Nalvu")};
        XSetClassHint(display, window, &hint);
        XStoreName(display, window, name);
        XChangeProperty(display, window, atoms[WM_NAME_UTF8], atoms[UTF8_STRING], 8, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(name), static_cast<int>(std::strlen(name)));
        // Xlib reads properties of format 32 as an array of long, even where long has 64 bits.
        // Passing the address of a pid_t would make it read past the value.
        const long pid = static_cast<long>(getpid());
        XChangeProperty(display, window, atoms[WM_PID], XA_CARDINAL, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&pid), 1);
    }

    // The visual the tray asks its icons to use, when it offers one with
    // alpha; otherwise the screen's own, drawn over the panel's background.
    bool chooseVisual()
    {
        // The screen's own visual is set first, so that each way out of here leaves a usable pair
        // of visual and depth.
        visual = DefaultVisual(display, DefaultScreen(display));
        depth = DefaultDepth(display, DefaultScreen(display));
        Atom type = None;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        if (XGetWindowProperty(display, manager, atoms[TRAY_VISUAL], 0, 1, False, XA_VISUALID, &type, &format, &count,
                               &after, &data) != Success) {
            return false;
        }
        // A tray without the property still gives Success, with a count of 0; the id then stays 0
        // and no visual is looked up.
        VisualID id = 0;
        if (data && format == 32 && count == 1) {
            id = static_cast<VisualID>(*reinterpret_cast<unsigned long*>(data));
        }
        if (data) {
            XFree(data);
        }
        XVisualInfo wanted{};
        wanted.visualid = id;
        int found = 0;
        XVisualInfo* info = id ? XGetVisualInfo(display, VisualIDMask, &wanted, &found) : nullptr;
        const bool alpha = info && found > 0 && info->depth == 32;
        if (alpha) {
            visual = info->visual;
            depth = info->depth;
        }
        // Frees the list only: the Visual it pointed to belongs to the display and stays valid.
        if (info) {
            XFree(info);
        }
        return alpha;
    }

    // Asks the screen's tray, if one runs, to take a new icon window.
    bool dock()
    {
        // The tray may quit between the question for its window and the requests that follow.
        // Traps nest, so this also works under the one handle() holds.
        IgnoreXErrors trap(display);
        manager = XGetSelectionOwner(display, atoms[TRAY_SELECTION]);
        if (manager == None) {
            return false;
        }
        // To learn when it goes.
        XSelectInput(display, manager, StructureNotifyMask);
        const bool alpha = chooseVisual();

        XSetWindowAttributes attributes{};
        unsigned long mask = CWEventMask;
        attributes.event_mask = ExposureMask | StructureNotifyMask | ButtonPressMask;
        // A window whose depth differs from its parent's needs its own colormap and border pixel;
        // the defaults taken from the root would fail with BadMatch. Background pixel 0 is fully
        // transparent here.
        if (alpha) {
            colormap = XCreateColormap(display, root, visual, AllocNone);
            attributes.colormap = colormap;
            attributes.background_pixel = 0;
            attributes.border_pixel = 0;
            mask |= CWColormap | CWBackPixel | CWBorderPixel;
        } else {
            attributes.background_pixmap = ParentRelative;
            mask |= CWBackPixmap;
        }
        icon = XCreateWindow(display, root, 0, 0, static_cast<unsigned>(width), static_cast<unsigned>(height), 0, depth,
                             InputOutput, visual, mask, &attributes);
        setCommonProperties(icon, "nalvu-tray", tooltip.c_str());
        askForSize(ICON_START_SIZE);
        // The flag asks the tray to map the icon once it has taken it, which is why the window is
        // not mapped here.
        const long info[2] = {XEMBED_VERSION, XEMBED_MAPPED};
        XChangeProperty(display, icon, atoms[XEMBED_INFO], atoms[XEMBED_INFO], 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(info), 2);
        iconTarget = XRenderCreatePicture(display, icon, XRenderFindVisualFormat(display, visual), 0, nullptr);

        XEvent request{};
        request.xclient.type = ClientMessage;
        request.xclient.window = manager;
        request.xclient.message_type = atoms[TRAY_OPCODE];
        request.xclient.format = 32;
        request.xclient.data.l[0] = CurrentTime;
        request.xclient.data.l[1] = SYSTEM_TRAY_REQUEST_DOCK;
        request.xclient.data.l[2] = static_cast<long>(icon);
        // With an empty event mask the message goes to the client that created the manager window,
        // the tray itself. True is returned once the request is sent, without waiting for the tray
        // to take the icon.
        XSendEvent(display, manager, False, NoEventMask, &request);
        return true;
    }

    // Panels that take an icon's width from its size hints (trayer's) would
    // otherwise make it one pixel wide.
    void askForSize(int size)
    {
        XSizeHints hints{};
        hints.flags = PMinSize | PBaseSize;
        hints.min_width = hints.base_width = size;
        hints.min_height = hints.base_height = size;
        XSetWMNormalHints(display, icon, &hints);
    }

    // Each handle is reset as it is freed, so calling this twice, or after a dock() that found no
    // tray, does nothing more. The pop-up is a window of its own and stays.
    void undock()
    {
        dropScaled();
        if (iconTarget != None) {
            XRenderFreePicture(display, iconTarget);
            iconTarget = None;
        }
        if (icon != None) {
            XDestroyWindow(display, icon);
            icon = None;
        }
        if (colormap != None) {
            XFreeColormap(display, colormap);
            colormap = None;
        }
        manager = None;
    }

    // Forgets the size as well; otherwise scale() would take the freed picture for a current one.
    void dropScaled()
    {
        if (scaled != None) {
            XRenderFreePicture(display, scaled);
            scaled = None;
        }
        if (scaledPixmap != None) {
            XFreePixmap(display, scaledPixmap);
            scaledPixmap = None;
        }
        scaledForWidth = 0;
        scaledForHeight = 0;
    }

    // The icon fitted into the window, whole and centred, kept by the server.
    void scale()
    {
        // A failure further down is remembered like a success: the size is noted first, so the
        // next attempt comes with another size or a new docking.
        if (!source || (scaledForWidth == width && scaledForHeight == height)) {
            return;
        }
        dropScaled();
        scaledForWidth = width;
        scaledForHeight = height;
        // The smaller ratio keeps the icon whole. A 64x64 icon in a 48x24 window gives min(0.75,
        // 0.375) = 0.375, so it becomes 24x24 at (12, 0).
        const float factor = std::min(static_cast<float>(width) / static_cast<float>(source->w),
                                      static_cast<float>(height) / static_cast<float>(source->h));
        // At least one pixel each way: a 200x2 icon in 24x24 has the factor 0.12, and its height
        // of 0.24 would round to 0.
        const int w = std::max(1, static_cast<int>(std::lround(static_cast<float>(source->w) * factor)));
        const int h = std::max(1, static_cast<int>(std::lround(static_cast<float>(source->h) * factor)));
        const SdlSurfacePtr fitted(SDL_ScaleSurface(source.get(), w, h, SDL_SCALEMODE_LINEAR));
        // XRender blends premultiplied colours: half-transparent white, 0x80FFFFFF, has to become
        // 0x80808080.
        if (!fitted || !SDL_PremultiplySurfaceAlpha(fitted.get(), false)) {
            return;
        }
        scaledRect = {(width - w) / 2, (height - h) / 2, w, h};
        XImage* image = XCreateImage(display, DefaultVisual(display, DefaultScreen(display)), 32, ZPixmap, 0,
                                     static_cast<char*>(fitted->pixels), static_cast<unsigned>(w),
                                     static_cast<unsigned>(h), 32, fitted->pitch);
        if (!image) {
            return;
        }
        // XCreateImage fills in the server's byte order. With the real order of the pixels named
        // instead, XPutImage swaps them where the two differ.
        image->byte_order = hostByteOrder();
        scaledPixmap = XCreatePixmap(display, root, static_cast<unsigned>(w), static_cast<unsigned>(h), 32);
        // A GC fits only drawables of the depth it was made for, so it comes from the 32-bit
        // pixmap and not from the root window.
        GC gc = XCreateGC(display, scaledPixmap, 0, nullptr);
        XPutImage(display, scaledPixmap, gc, image, 0, 0, 0, 0, static_cast<unsigned>(w), static_cast<unsigned>(h));
        XFreeGC(display, gc);
        // XDestroyImage would free the data along with the image, and the surface would then free
        // it again.
        image->data = nullptr; // SDL's pixels
        XDestroyImage(image);
        scaled = XRenderCreatePicture(display, scaledPixmap, XRenderFindStandardFormat(display, PictStandardARGB32), 0,
                                      nullptr);
    }

    // Clearing before each composite matters because the icon is blended over what is there:
    // without it, half-transparent edges would grow denser with each Expose. XClearWindow causes
    // no Expose itself, so this does not loop.
    void drawIcon()
    {
        if (icon == None) {
            return;
        }
        IgnoreXErrors trap(display);
        scale();
        // The background first: nothing, or the panel's own.
        XClearWindow(display, icon);
        if (scaled != None) {
            XRenderComposite(display, PictOpOver, scaled, None, iconTarget, 0, 0, 0, 0, scaledRect.x, scaledRect.y,
                             static_cast<unsigned>(scaledRect.w), static_cast<unsigned>(scaledRect.h));
        }
    }

    // Sends the whole picture, whichever part was exposed. It does nothing while no pop-up or no
    // converted picture exists.
    void drawPopup()
    {
        if (popup == None || !popupPicture) {
            return;
        }
        XImage* image = XCreateImage(display, DefaultVisual(display, DefaultScreen(display)),
                                     static_cast<unsigned>(DefaultDepth(display, DefaultScreen(display))), ZPixmap, 0,
                                     static_cast<char*>(popupPicture->pixels), static_cast<unsigned>(popupPicture->w),
                                     static_cast<unsigned>(popupPicture->h), 32, popupPicture->pitch);
        if (!image) {
            return;
        }
        image->byte_order = hostByteOrder();
        GC gc = XCreateGC(display, popup, 0, nullptr);
        XPutImage(display, popup, gc, image, 0, 0, 0, 0, static_cast<unsigned>(popupPicture->w),
                  static_cast<unsigned>(popupPicture->h));
        XFreeGC(display, gc);
        image->data = nullptr; // SDL's pixels
        XDestroyImage(image);
    }

    // Ends both grabs showPopup() asked for before the window goes. Input already queued stays
    // there for the next pump().
    void closePopup()
    {
        if (popup == None) {
            return;
        }
        XUngrabPointer(display, CurrentTime);
        XUngrabKeyboard(display, CurrentTime);
        XDestroyWindow(display, popup);
        popup = None;
        popupPicture.reset();
    }

    // Works from root coordinates, because under the grab an event may be reported relative to the
    // icon's window instead. With the pop-up at (1770, 854), a press at (1800, 900) becomes (30,
    // 46); left of or above the pop-up the values are negative.
    void popupInput(Input::Kind kind, int rootX, int rootY, Input::Key key = Input::Key::Other)
    {
        inputs.push_back({kind, rootX - popupRect.x, rootY - popupRect.y, key});
    }

    // Turns one event into a state change, a drawing or a queued Input. Inputs reach the caller
    // through pump(), not from here.
    void handle(XEvent& event)
    {
        switch (event.type) {
        case ClientMessage:
            // A tray (re)started on the screen: into it.
            if (event.xclient.window == root && event.xclient.message_type == atoms[MANAGER] &&
                static_cast<Atom>(event.xclient.data.l[1]) == atoms[TRAY_SELECTION]) {
                // The old window is replaced, not reused. If the new tray is already gone again,
                // dock() leaves no icon, and the next announcement tries once more.
                IgnoreXErrors trap(display);
                undock();
                dock();
            }
            break;
        case DestroyNotify:
            // The tray went; the icon waits, out of sight, for the next one.
            if (event.xdestroywindow.window == manager && icon != None) {
                IgnoreXErrors trap(display);
                XUnmapWindow(display, icon);
                manager = None;
            }
            break;
        case ReparentNotify:
            // Handed back to the screen by a tray that went.
            if (event.xreparent.window == icon && event.xreparent.parent == root) {
                // Still mapped, it would stand on the screen as a window of its own. This event
                // and the tray's DestroyNotify may both unmap it; the second time has no effect.
                IgnoreXErrors trap(display);
                XUnmapWindow(display, icon);
            }
            break;
        case ConfigureNotify:
            if (event.xconfigure.window == icon) {
                // Nothing is drawn here: a resized window loses its contents and gets an Expose,
                // and scale() then sees the new size.
                width = event.xconfigure.width;
                height = event.xconfigure.height;
                // A horizontal panel gives its height: square, as tall as that.
                if (height > width && height > ICON_START_SIZE) {
                    IgnoreXErrors trap(display);
                    // A 24x40 window asks for 40x40. Once the panel grants it, height no longer
                    // exceeds width and the asking stops.
                    askForSize(height);
                }
            }
            break;
        case Expose:
            // The count tells how many Expose events of the same batch follow; since the drawing
            // covers the whole window, the last one is enough.
            if (event.xexpose.count == 0) {
                if (event.xexpose.window == icon) {
                    drawIcon();
                } else if (event.xexpose.window == popup) {
                    IgnoreXErrors trap(display);
                    drawPopup();
                }
            }
            break;
        case ButtonPress:
            // While the pop-up is shown, a press on the icon also counts as a pop-up press, and
            // the button is not looked at. Otherwise only buttons 1 to 3 count, which leaves out
            // the wheel.
            if (popup != None) {
                popupInput(Input::Kind::PopupPress, event.xbutton.x_root, event.xbutton.y_root);
            } else if (event.xbutton.window == icon && event.xbutton.button <= Button3) {
                inputs.push_back({Input::Kind::IconClick, event.xbutton.x_root, event.xbutton.y_root});
            }
            break;
        case ButtonRelease:
            if (popup != None) {
                popupInput(Input::Kind::PopupRelease, event.xbutton.x_root, event.xbutton.y_root);
            }
            break;
        case MotionNotify:
            if (popup != None) {
                popupInput(Input::Kind::PopupMotion, event.xmotion.x_root, event.xmotion.y_root);
            }
            break;
        case KeyPress:
            if (popup != None) {
                popupInput(Input::Kind::PopupKey, event.xkey.x_root, event.xkey.y_root, keyOf(event.xkey));
            }
            break;
        default: break;
        }
    }
};

// Gives null when SDL does not run on X11, the display cannot be opened, XRender is missing or no
// tray is running. Native's destructor then closes whatever was opened.
std::unique_ptr<EmbeddedTray> EmbeddedTray::create(SDL_Surface* icon, const std::string& tooltip)
{
    const char* driver = SDL_GetCurrentVideoDriver();
    if (!driver || std::strcmp(driver, "x11") != 0) {
        return nullptr;
    }
    auto native = std::make_unique<Native>();
    native->display = XOpenDisplay(nullptr);
    if (!native->display) {
        return nullptr;
    }
    Display* display = native->display;
    int eventBase = 0;
    int errorBase = 0;
    if (!XRenderQueryExtension(display, &eventBase, &errorBase)) {
        return nullptr;
    }
    const int screen = DefaultScreen(display);
    native->root = RootWindow(display, screen);
    char selection[32];
    // Each screen has its own tray selection: screen 0 gives _NET_SYSTEM_TRAY_S0.
    std::snprintf(selection, sizeof selection, "_NET_SYSTEM_TRAY_S%d", screen);
    const char* names[ATOM_COUNT];
    std::copy(std::begin(ATOM_NAMES), std::end(ATOM_NAMES), names);
    names[TRAY_SELECTION] = selection;
    // False creates names the server does not know yet, so the atoms can be used even before a
    // tray has run.
    XInternAtoms(display, const_cast<char**>(names), ATOM_COUNT, False, native->atoms);
    native->tooltip = tooltip;
    if (icon) {
        // A converted copy, so the caller's surface is not needed afterwards. If the conversion
        // fails, the tray shows an empty icon.
        native->source.reset(SDL_ConvertSurface(icon, SDL_PIXELFORMAT_ARGB8888));
    }
    // A tray that starts later announces itself on the root window.
    XSelectInput(display, native->root, StructureNotifyMask);
    if (!native->dock()) {
        return nullptr;
    }
    return std::unique_ptr<EmbeddedTray>(new EmbeddedTray(std::move(native)));
}

EmbeddedTray::EmbeddedTray(std::unique_ptr<Native> native) : native(std::move(native)) { }

// Defined here because destroying the unique_ptr needs the complete Native.
EmbeddedTray::~EmbeddedTray() = default;

// XPending also flushes waiting requests and does not block, so this returns at once when nothing
// has arrived.
std::vector<EmbeddedTray::Input> EmbeddedTray::pump()
{
    Display* display = native->display;
    while (XPending(display) > 0) {
        XEvent event;
        XNextEvent(display, &event);
        native->handle(event);
    }
    std::vector<Input> inputs;
    inputs.swap(native->inputs);
    return inputs;
}

// Opens the pop-up, or changes the picture of one already open.
void EmbeddedTray::showPopup(SDL_Surface* picture)
{
    if (!picture) {
        return;
    }
    Native& n = *native;
    Display* display = n.display;
    // Its sync at the end also sends the requests made here, so the pop-up does not wait for the
    // next pump().
    IgnoreXErrors trap(display);
    n.popupPicture.reset(SDL_ConvertSurface(picture, SDL_PIXELFORMAT_XRGB8888));
    if (!n.popupPicture) {
        return;
    }
    const int w = n.popupPicture->w;
    const int h = n.popupPicture->h;
    // An open pop-up keeps its top-left corner and its grabs; only size and picture change.
    if (n.popup != None) {
        if (w != n.popupRect.w || h != n.popupRect.h) {
            n.popupRect.w = w;
            n.popupRect.h = h;
            XResizeWindow(display, n.popup, static_cast<unsigned>(w), static_cast<unsigned>(h));
        }
        n.drawPopup();
        return;
    }
    // Below the icon, or above it where the screen ends; inside the screen.
    const int screenWidth = DisplayWidth(display, DefaultScreen(display));
    const int screenHeight = DisplayHeight(display, DefaultScreen(display));
    int iconX = 0;
    int iconY = 0;
    Window child = None;
    // The icon lies inside the tray's window, so its place on the screen has to be asked for.
    XTranslateCoordinates(display, n.icon, n.root, 0, 0, &iconX, &iconY, &child);
    int top = iconY + n.height + POPUP_GAP;
    // With the icon at y = 1056, 24 high, and a pop-up of 200 on a screen of 1080, top is 1082 and
    // would end at 1282, so it becomes 1056 - 2 - 200 = 854.
    if (top + h > screenHeight) {
        top = iconY - POPUP_GAP - h;
    }
    // The inner max keeps clamp's upper bound from falling below 0 when the pop-up is larger than
    // the screen; it then starts at 0.
    n.popupRect = {std::clamp(iconX, 0, std::max(0, screenWidth - w)),
                   std::clamp(top, 0, std::max(0, screenHeight - h)), w, h};

    XSetWindowAttributes attributes{};
    // Keeps the window manager out, so that mapping takes effect at once: the server refuses a
    // grab on a window that is not viewable yet.
    attributes.override_redirect = True;
    attributes.event_mask = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask;
    attributes.background_pixel = WhitePixel(display, DefaultScreen(display));
    n.popup = XCreateWindow(display, n.root, n.popupRect.x, n.popupRect.y, static_cast<unsigned>(w),
                            static_cast<unsigned>(h), 0, CopyFromParent, InputOutput, CopyFromParent,
                            CWOverrideRedirect | CWEventMask | CWBackPixel, &attributes);
    n.setCommonProperties(n.popup, "nalvu-tray-menu", n.tooltip.c_str());
    XChangeProperty(display, n.popup, n.atoms[WM_WINDOW_TYPE], XA_ATOM, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&n.atoms[WM_WINDOW_TYPE_POPUP_MENU]), 1);
    XMapRaised(display, n.popup);
    n.drawPopup();
    // A press anywhere and every key come here while it is shown; presses
    // and releases on the program's own windows go to those windows.
    XGrabPointer(display, n.popup, True, ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                 GrabModeAsync, None, None, CurrentTime);
    XGrabKeyboard(display, n.popup, True, GrabModeAsync, GrabModeAsync, CurrentTime);
}

// Does nothing when no pop-up is open.
void EmbeddedTray::hidePopup()
{
    IgnoreXErrors trap(native->display);
    native->closePopup();
}

bool EmbeddedTray::popupShown() const
{
    return native->popup != None;
}
