"""A minimal tray that embeds its icons' X windows and offers them a visual
with alpha (_NET_SYSTEM_TRAY_VISUAL), as compositing panels do: it takes the
screen's tray selection, announces itself on the root window, and puts each
icon that asks to dock into a 32 x 32 holder window of that visual at the top
left of the screen. Prints "ready" once it owns the selection; runs until
killed. Standard library only (Xlib through ctypes)."""

import ctypes
import sys

SIZE = 32
CLIENT_MESSAGE = 33
STRUCTURE_NOTIFY_MASK = 1 << 17
TRUE_COLOR = 4
CW_BACK_PIXEL, CW_BORDER_PIXEL, CW_COLORMAP = 1 << 1, 1 << 3, 1 << 13
XA_VISUALID, XA_CARDINAL = 32, 6
PROP_MODE_REPLACE = 0
CURRENT_TIME = 0


class VisualInfo(ctypes.Structure):
    _fields_ = [("visual", ctypes.c_void_p), ("visualid", ctypes.c_ulong), ("screen", ctypes.c_int),
                ("depth", ctypes.c_int), ("c_class", ctypes.c_int), ("red_mask", ctypes.c_ulong),
                ("green_mask", ctypes.c_ulong), ("blue_mask", ctypes.c_ulong), ("colormap_size", ctypes.c_int),
                ("bits_per_rgb", ctypes.c_int)]


class WindowAttributes(ctypes.Structure):
    _fields_ = [("background_pixmap", ctypes.c_ulong), ("background_pixel", ctypes.c_ulong),
                ("border_pixmap", ctypes.c_ulong), ("border_pixel", ctypes.c_ulong), ("bit_gravity", ctypes.c_int),
                ("win_gravity", ctypes.c_int), ("backing_store", ctypes.c_int), ("backing_planes", ctypes.c_ulong),
                ("backing_pixel", ctypes.c_ulong), ("save_under", ctypes.c_int), ("event_mask", ctypes.c_long),
                ("do_not_propagate_mask", ctypes.c_long), ("override_redirect", ctypes.c_int),
                ("colormap", ctypes.c_ulong), ("cursor", ctypes.c_ulong)]


class ClientMessageEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class Event(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("client", ClientMessageEvent), ("pad", ctypes.c_long * 24)]


def main():
    x = ctypes.CDLL("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XInternAtom.restype = ctypes.c_ulong
    x.XCreateSimpleWindow.restype = ctypes.c_ulong
    x.XCreateWindow.restype = ctypes.c_ulong
    x.XCreateColormap.restype = ctypes.c_ulong
    x.XRootWindow.restype = ctypes.c_ulong
    display = ctypes.c_void_p(x.XOpenDisplay(None))
    if not display:
        sys.exit("no display")
    screen = x.XDefaultScreen(display)
    root = ctypes.c_ulong(x.XRootWindow(display, screen))
    info = VisualInfo()
    if not x.XMatchVisualInfo(display, screen, 32, TRUE_COLOR, ctypes.byref(info)):
        sys.exit("no visual with alpha")

    def atom(name):
        return ctypes.c_ulong(x.XInternAtom(display, name.encode(), 0))
    selection = atom(f"_NET_SYSTEM_TRAY_S{screen}")
    opcode = atom("_NET_SYSTEM_TRAY_OPCODE")
    manager = ctypes.c_ulong(x.XCreateSimpleWindow(display, root, -10, -10, 1, 1, 0, 0, 0))
    visual_id = ctypes.c_ulong(info.visualid)
    x.XChangeProperty(display, manager, atom("_NET_SYSTEM_TRAY_VISUAL"), ctypes.c_ulong(XA_VISUALID), 32,
                      PROP_MODE_REPLACE, ctypes.byref(visual_id), 1)
    x.XSetSelectionOwner(display, selection, manager, ctypes.c_ulong(CURRENT_TIME))

    announce = Event()
    announce.client.type = CLIENT_MESSAGE
    announce.client.window = root.value
    announce.client.message_type = atom("MANAGER").value
    announce.client.format = 32
    announce.client.data[:] = [CURRENT_TIME, selection.value, manager.value, 0, 0]
    x.XSendEvent(display, root, 0, ctypes.c_long(STRUCTURE_NOTIFY_MASK), ctypes.byref(announce))
    x.XSync(display, 0)
    print("ready", flush=True)

    colormap = ctypes.c_ulong(x.XCreateColormap(display, root, ctypes.c_void_p(info.visual), 0))
    placed = 0
    event = Event()
    while True:
        x.XNextEvent(display, ctypes.byref(event))
        if event.type != CLIENT_MESSAGE or event.client.message_type != opcode.value or event.client.data[1] != 0:
            continue
        icon = ctypes.c_ulong(event.client.data[2])
        attributes = WindowAttributes(background_pixel=0, border_pixel=0, colormap=colormap.value)
        holder = ctypes.c_ulong(x.XCreateWindow(display, root, placed * SIZE, 0, SIZE, SIZE, 0, 32, 1,
                                                ctypes.c_void_p(info.visual),
                                                ctypes.c_ulong(CW_BACK_PIXEL | CW_BORDER_PIXEL | CW_COLORMAP),
                                                ctypes.byref(attributes)))
        placed += 1
        x.XMapWindow(display, holder)
        x.XReparentWindow(display, icon, holder, 0, 0)
        x.XResizeWindow(display, icon, SIZE, SIZE)
        x.XMapWindow(display, icon)
        x.XSync(display, 0)


if __name__ == "__main__":
    main()
