"""Support for end-to-end tests: a private X server, the real binary, and
small skin fixtures written from scratch. Standard library only."""

import ctypes
import os
import shlex
import shutil
import signal
import struct
import subprocess
import tempfile
import time
import zlib

ROOT_COLOUR = "#6a8caf"
# How long a wait may last. A first run on a new machine starts slowly (cold
# font, GL and GTK caches); every wait polls for its condition, so a warm run
# goes on as soon as the condition holds.
TIMEOUT = 30

PR_SET_PDEATHSIG = 1


def end_with_parent():
    """For preexec_fn: the child gets SIGTERM when the test process dies, so
    that a test killed on a time-out leaves no server running."""
    try:
        ctypes.CDLL(None, use_errno=True).prctl(PR_SET_PDEATHSIG, signal.SIGTERM)
    except (OSError, AttributeError):
        pass


def wait_for(predicate, what, timeout=TIMEOUT, interval=0.05, seen=None):
    """Polls `predicate` until it returns a true value or `timeout` seconds
    pass. On a time-out the message ends with `seen()`, what the condition
    last looked at, when given."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            message = f"timed out after {timeout}s waiting for {what}"
            if seen is not None:
                message += f"; last seen: {seen()}"
            raise AssertionError(message)
        time.sleep(interval)


class XWindow:
    """A window as found by `x_windows`: its id (a decimal string, as xdotool
    and xwininfo take it), name, owner's pid (or None) and WM_CLASS parts."""

    def __init__(self, window, name, pid, instance, cls):
        self.id, self.name, self.pid, self.instance, self.cls = window, name, pid, instance, cls

    def matches(self, name=None, pid=None, instance=None):
        """Whether it has exactly that name, owner's pid and WM_CLASS
        instance, each where given."""
        return ((name is None or self.name == name) and (pid is None or self.pid == int(pid))
                and (instance is None or self.instance == instance))


_X_ERRORS_IGNORED = None
# The WM_CLASS instances of the tray icon's own windows.
TRAY_INSTANCES = ("nalvu-tray", "nalvu-tray-menu")


def x_windows(env):
    """Every window on the display of `env`, the whole tree, read with the
    server grabbed. xdotool's search walks the tree while other clients go
    on, and gives up printing nothing when a window goes away under it (as
    happens whenever a toolkit starts up); no window can go away here."""
    global _X_ERRORS_IGNORED
    x11 = xlib()
    if _X_ERRORS_IGNORED is None:
        # Xlib's own handler ends the process on any error.
        _X_ERRORS_IGNORED = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(lambda d, e: 0)
        x11.XSetErrorHandler(_X_ERRORS_IGNORED)
    ulong_p = ctypes.POINTER(ctypes.c_ulong)
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ulong_p, ulong_p, ctypes.POINTER(ulong_p),
                               ctypes.POINTER(ctypes.c_uint)]
    x11.XGetWindowProperty.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_long,
                                       ctypes.c_long, ctypes.c_int, ctypes.c_ulong, ulong_p,
                                       ctypes.POINTER(ctypes.c_int), ulong_p, ulong_p,
                                       ctypes.POINTER(ctypes.POINTER(ctypes.c_ubyte))]
    x11.XFree.argtypes = [ctypes.c_void_p]
    x11.XGrabServer.argtypes = x11.XUngrabServer.argtypes = [ctypes.c_void_p]
    # Xlib reads the server's cookie file from this process's environment.
    saved = os.environ.get("XAUTHORITY")
    os.environ.pop("XAUTHORITY", None)
    os.environ.update({"XAUTHORITY": env["XAUTHORITY"]} if env.get("XAUTHORITY") else {})
    try:
        display = x11.XOpenDisplay(env["DISPLAY"].encode())
    finally:
        os.environ.pop("XAUTHORITY", None)
        os.environ.update({"XAUTHORITY": saved} if saved is not None else {})
    if not display:
        raise AssertionError(f"cannot open display {env['DISPLAY']} to list its windows")

    def prop(window, atom):
        kind, fmt, count, after = ctypes.c_ulong(), ctypes.c_int(), ctypes.c_ulong(), ctypes.c_ulong()
        data = ctypes.POINTER(ctypes.c_ubyte)()
        if x11.XGetWindowProperty(display, window, atom, 0, 4096, 0, 0, ctypes.byref(kind), ctypes.byref(fmt),
                                  ctypes.byref(count), ctypes.byref(after), ctypes.byref(data)) != 0 or not data:
            return None
        try:
            if fmt.value == 32:  # longs, as Xlib hands them out
                return [ctypes.cast(data, ulong_p)[i] for i in range(count.value)]
            return bytes(data[:count.value * fmt.value // 8])
        finally:
            x11.XFree(data)

    atoms = {name: x11.XInternAtom(display, name.encode(), 0) for name in ("_NET_WM_NAME", "_NET_WM_PID")}
    wm_name, wm_class = 39, 67  # predefined atoms
    found = []
    x11.XGrabServer(display)
    try:
        # Depth first, each window before its children, siblings from the
        # bottom of the stack up: the order xdotool lists them in.
        pending = [x11.XDefaultRootWindow(display)]
        while pending:
            window = pending.pop()
            root, parent, children, count = ctypes.c_ulong(), ctypes.c_ulong(), ulong_p(), ctypes.c_uint()
            if x11.XQueryTree(display, window, ctypes.byref(root), ctypes.byref(parent), ctypes.byref(children),
                              ctypes.byref(count)):
                pending.extend(children[i] for i in reversed(range(count.value)))
                if children:
                    x11.XFree(children)
            name = prop(window, atoms["_NET_WM_NAME"]) or prop(window, wm_name) or b""
            pid = prop(window, atoms["_NET_WM_PID"])
            parts = (prop(window, wm_class) or b"").split(b"\0")
            found.append(XWindow(str(window), name.decode("utf-8", "replace"), pid[0] if pid else None,
                                 parts[0].decode("utf-8", "replace"),
                                 parts[1].decode("utf-8", "replace") if len(parts) > 1 else ""))
    finally:
        x11.XUngrabServer(display)
        x11.XCloseDisplay(display)
    return found


def find_windows(env, name=None, pid=None, instance=None):
    """Ids of the windows on the display of `env` with exactly that name,
    owner's pid and WM_CLASS instance, each where given."""
    return [w.id for w in x_windows(env) if w.matches(name, pid, instance)]


def count_colour(shot, rect, rgb):
    """Counts pixels of exactly `rgb` inside rect (x, y, w, h) of a screenshot."""
    x, y, w, h = rect
    colour = "#%02x%02x%02x" % rgb
    out = subprocess.run(
        ["convert", shot, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-fill", "black", "+opaque", colour,
         "-fill", "white", "-opaque", colour, "-format", "%[fx:mean*w*h]", "info:"],
        capture_output=True, text=True, check=True).stdout
    return int(round(float(out)))


def rgb_at(shot, x, y):
    """The (r, g, b) of one pixel of a screenshot."""
    out = subprocess.run(["convert", shot, "-crop", f"1x1+{x}+{y}", "-depth", "8", "txt:-"],
                         capture_output=True, text=True, check=True).stdout
    hex_colour = out.split("#", 2)[-1][:6] if "#" in out else "000000"
    return tuple(int(hex_colour[i:i + 2], 16) for i in (0, 2, 4))


def drawn_pixels(shot, rect):
    """Pixels inside rect (x, y, w, h) of a screenshot that differ from the
    desktop, read at (5, 5), which must lie outside rect."""
    x, y, w, h = rect
    if x <= 5 < x + w and y <= 5 < y + h:
        raise AssertionError(f"the desktop sample (5, 5) lies inside {rect}")
    return w * h - count_colour(shot, rect, rgb_at(shot, 5, 5))


def count_different(shot, other, rect, exclude=None, tolerance="3%"):
    """Counts pixels inside rect (x, y, w, h) that differ by more than
    `tolerance` (a compositor may dither its background anew each frame)
    between two screenshots, leaving out the rectangle `exclude`."""
    x, y, w, h = rect
    crop = f"{w}x{h}+{x}+{y}"
    args = ["convert", shot, "-crop", crop, "+repage", "(", other, "-crop", crop, "+repage", ")",
            "-compose", "difference", "-composite", "-colorspace", "gray", "-threshold", tolerance]
    if exclude:
        ex, ey, ew, eh = exclude
        args += ["-fill", "black", "-draw", f"rectangle {ex - x},{ey - y},{ex - x + ew - 1},{ey - y + eh - 1}"]
    out = subprocess.run(args + ["-format", "%[fx:mean*w*h]", "info:"], capture_output=True, text=True,
                         check=True).stdout
    return int(round(float(out)))


def window_info(env, window):
    """((x, y, width, height) or None, viewable) of a window, from xwininfo
    on the display of `env`."""
    out = subprocess.run(["xwininfo", "-id", str(window)], env=env, capture_output=True, text=True).stdout
    values = {}
    for line in out.splitlines():
        key, _, value = line.strip().partition(":")
        values[key] = value.strip()
    try:
        geometry = (int(values["Absolute upper-left X"]), int(values["Absolute upper-left Y"]),
                    int(values["Width"]), int(values["Height"]))
    except (KeyError, ValueError):
        geometry = None
    return geometry, values.get("Map State") == "IsViewable"


# Window managers from Debian that the tests run under, as users have them.
WINDOW_MANAGERS = ("openbox", "icewm")


class XSession:
    """An Xvfb display (optionally with a compositing manager and a window
    manager) for one test. `window_manager` is False, True (openbox) or a
    name from WINDOW_MANAGERS."""

    def __init__(self, width=1280, height=720, compositor=True, window_manager=False):
        self.width, self.height = width, height
        self.procs = []
        self.folder = tempfile.mkdtemp(prefix="nalvu-x-")
        self.display = self.start_server()
        self.env = dict(os.environ, DISPLAY=self.display)
        for key in ("WAYLAND_DISPLAY", "SDL_VIDEO_DRIVER"):
            self.env.pop(key, None)
        self.server_ready()
        subprocess.run(["xsetroot", "-solid", ROOT_COLOUR], env=self.env, check=False)
        if compositor:
            self.procs.append(subprocess.Popen(["xcompmgr", "-n"], env=self.env, stdout=subprocess.DEVNULL,
                                               stderr=subprocess.DEVNULL, preexec_fn=end_with_parent))
        if window_manager:
            self.start_window_manager("openbox" if window_manager is True else window_manager)
            # Some managers paint the root as they start.
            subprocess.run(["xsetroot", "-solid", ROOT_COLOUR], env=self.env, check=False)

    def start_server(self):
        """Starts the X server; returns its display name."""
        number = self.spawn_server(["Xvfb", "-screen", "0", f"{self.width}x{self.height}x24", "-nolisten", "tcp",
                                    "-noreset"])
        if not number:
            raise AssertionError("Xvfb did not start")
        return f":{number}"

    def spawn_server(self, command):
        """Starts an X server that picks a free display number and writes it
        to a pipe (-displayfd, added here); returns the number, or "" when the
        server ended without one."""
        read_fd, write_fd = os.pipe()
        server = subprocess.Popen(
            [command[0], "-displayfd", str(write_fd)] + command[1:],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, preexec_fn=end_with_parent)
        os.close(write_fd)
        self.procs.append(server)
        with os.fdopen(read_fd) as pipe:
            return pipe.readline().strip()

    def server_ready(self):
        """Called once the server runs, before any client starts."""

    def start_window_manager(self, name):
        """Starts a real window manager, which honours always-on-top and
        decorates the settings window, as on a user's desktop, and waits
        until it is ready: a manager claims the screen before it has read its
        configuration and theme, and a program mapping a window in between
        may wait for it."""
        self.wm_log = os.path.join(self.folder, f"{name}.log")
        env = dict(self.env)
        if name == "openbox":
            # Ready once it runs the command it is given for that.
            ready = os.path.join(self.folder, "window-manager-ready")
            args = ["openbox", "--sm-disable", "--startup", f"touch {shlex.quote(ready)}"]
            is_ready = lambda: os.path.exists(ready)
        elif name == "icewm":
            # Its own empty settings folder, and no task bar over the ground
            # line's neighbourhood; ready once it names itself on the root.
            config = os.path.join(self.folder, "icewm")
            os.makedirs(config, exist_ok=True)
            with open(os.path.join(config, "preferences"), "w") as f:
                f.write("ShowTaskBar=0\n")
            env["ICEWM_PRIVCFG"] = config
            args = ["icewm"]
            is_ready = lambda: "window id #" in subprocess.run(
                ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], env=self.env, capture_output=True,
                text=True).stdout
        else:
            raise ValueError(f"unknown window manager {name}")
        with open(self.wm_log, "wb") as log:
            self.procs.append(subprocess.Popen(args, env=env, stdout=log, stderr=subprocess.STDOUT,
                                               preexec_fn=end_with_parent))
        wait_for(is_ready, f"the window manager {name} to start", seen=self.describe_helpers)

    def close(self):
        for proc in reversed(self.procs):
            if proc.poll() is None:
                proc.terminate()
                try:
                    proc.wait(5)
                except subprocess.TimeoutExpired:
                    proc.kill()
        shutil.rmtree(self.folder, ignore_errors=True)

    def describe_helpers(self):
        """The X server and its helpers that have ended, and the window
        manager's output, for failure messages."""
        ended = [f"{proc.args[0]} exited with {proc.returncode}" for proc in self.procs if proc.poll() is not None]
        text = "helpers: " + ("; ".join(ended) if ended else "all running")
        if getattr(self, "wm_log", None):
            with open(self.wm_log, "rb") as f:
                text += "; window manager's output: " + (f.read().decode("utf-8", "replace").strip() or "none")
        return text

    def xdotool(self, *args, check=True):
        result = subprocess.run(["xdotool", *map(str, args)], env=self.env, capture_output=True, text=True)
        if check and result.returncode != 0:
            raise AssertionError(f"xdotool {' '.join(map(str, args))} failed: {result.stderr.strip()}")
        return result.stdout.strip()

    def search(self, name=None, pid=None, instance=None):
        """Ids of the windows with exactly that name, owner's pid and WM_CLASS
        instance, each where given."""
        return find_windows(self.env, name, pid, instance)

    def windows(self, title, pid=None, viewable=True):
        """Ids of the windows titled exactly `title`, of process `pid` when
        given, that are viewable (mapped, as are their parents) when asked.
        The tray icon and its menu carry the program's name too; they are
        found by their class (`find_tray_icon`), never here."""
        return [w.id for w in x_windows(self.env)
                if w.matches(title, pid) and w.instance not in TRAY_INSTANCES
                and (not viewable or self.is_viewable(w.id))]

    def describe_windows(self):
        """Every named window: id, name, owner's pid, type and map state, for
        failure messages."""
        lines = []
        for window in x_windows(self.env):
            if not window.name:
                continue
            kind = self.window_type(window.id).partition("= _NET_WM_WINDOW_TYPE_")[2].strip() or "no type"
            state = "viewable" if self.is_viewable(window.id) else "not viewable"
            lines.append(f"{window.id} {window.name!r} pid {window.pid or '?'} {kind} {state}")
        return "windows: " + ("; ".join(lines) if lines else "none") + "; " + self.describe_helpers()

    def find_window(self, title, pid=None, viewable=True, timeout=TIMEOUT):
        """Waits for a window titled exactly `title` (of process `pid`, and
        viewable, when asked); returns its id."""
        def look():
            found = self.windows(title, pid, viewable)
            return found[0] if found else None
        what = f"a {'viewable ' if viewable else ''}window '{title}'" + (f" of process {pid}" if pid else "")
        return wait_for(look, what, timeout, seen=self.describe_windows)

    def geometry(self, window):
        """(x, y, width, height) of a window's own area on the root (inside
        any frame a window manager adds), or None while the server cannot
        tell (the window is being mapped or reshaped)."""
        return window_info(self.env, window)[0]

    def wait_geometry(self, window, accept=lambda geometry: True, what="its geometry to be readable"):
        """The window's geometry once it can be read and `accept` takes it;
        a window being mapped or reshaped is asked again, not indexed."""
        return wait_for(lambda: (lambda g: g if g and accept(g) else None)(self.geometry(window)),
                        f"window {window}: {what}", seen=lambda: self.geometry(window))

    def wait_settled(self, window, accept=lambda geometry: True, hold=0.5):
        """The window's geometry once `accept` takes it and it has held
        still for `hold` seconds: a window manager may map a new window
        where it likes before it takes the place the program asked for."""
        def still():
            geometry = self.geometry(window)
            if not geometry or not accept(geometry):
                return None
            time.sleep(hold)
            return geometry if self.geometry(window) == geometry else None
        return wait_for(still, f"window {window}: its geometry to hold still", seen=lambda: self.geometry(window))

    def screenshot(self, path):
        subprocess.run(["import", "-window", "root", path], env=self.env, check=True)
        return path

    def click(self, x, y, repeat=1):
        """A press and release of button 1 at desktop (x, y)."""
        self.xdotool("mousemove", "--sync", x, y)
        self.xdotool("click", "--repeat", repeat, "--delay", 80, 1)

    def click_in(self, window, x, y):
        """Clicks at (x, y) inside a window's own coordinates."""
        wx, wy, _, _ = self.wait_geometry(window)
        self.click(wx + x, wy + y)

    def window_state(self, window):
        """The window's _NET_WM_STATE atoms as one string."""
        return self.window_property(window, "_NET_WM_STATE")

    def window_type(self, window):
        """The window's _NET_WM_WINDOW_TYPE atoms as one string."""
        return self.window_property(window, "_NET_WM_WINDOW_TYPE")

    def window_property(self, window, name):
        return subprocess.run(["xprop", "-id", str(window), name], env=self.env, capture_output=True,
                              text=True).stdout

    def is_viewable(self, window):
        return window_info(self.env, window)[1]

    def toplevel(self, window):
        """The root's child that holds `window`: the window itself, or the
        frame a window manager put around it."""
        window = int(window, 0) if isinstance(window, str) else window
        while True:
            out = subprocess.run(["xwininfo", "-id", str(window), "-tree"], env=self.env, capture_output=True,
                                 text=True).stdout
            ids = {}
            for line in out.splitlines():
                for key in ("Root window id:", "Parent window id:"):
                    if line.strip().startswith(key):
                        ids[key] = int(line.strip()[len(key):].split()[0], 16)
            if len(ids) < 2 or ids["Parent window id:"] == ids["Root window id:"]:
                return window
            window = ids["Parent window id:"]

    def above(self, window, other):
        """Whether `window` is stacked above `other` (their frames, if any)."""
        out = subprocess.run(["xwininfo", "-root", "-children"], env=self.env, capture_output=True, text=True).stdout
        # Children are listed topmost first.
        stacking = [int(line.split()[0], 16) for line in out.splitlines() if line.strip().startswith("0x")]
        first, second = self.toplevel(window), self.toplevel(other)
        return first in stacking and second in stacking and stacking.index(first) < stacking.index(second)


class EventWindow:
    """A plain application window (xev) on the display of `env`, opened as a
    user opens one; it records the pointer buttons pressed on it."""

    def __init__(self, env, name, geometry):
        self.env = env
        self.name = name
        self.out_path = tempfile.mktemp(prefix=f"nalvu-{name}-", suffix=".log")
        self.out = open(self.out_path, "wb")
        self.proc = subprocess.Popen(["stdbuf", "-oL", "xev", "-name", name, "-geometry", geometry, "-event", "button"],
                                     env=env, stdout=self.out, stderr=subprocess.STDOUT)

    def window(self, timeout=TIMEOUT):
        """The window's id, once it is mapped."""
        def look():
            for window in subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{self.name}$"],
                                         env=self.env, capture_output=True, text=True).stdout.split():
                return window
            return None
        return wait_for(look, f"window '{self.name}'", timeout)

    def presses(self):
        self.out.flush()
        with open(self.out_path, "rb") as f:
            return f.read().count(b"ButtonPress event")

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        self.out.close()
        os.unlink(self.out_path)


TRAY_W, TRAY_H = 100, 32


def start_tray_host(session):
    """Starts a notification-area host (trayer, which embeds its icons' X
    windows) docked at the top right of the session's screen and waits until
    it is up; returns its process."""
    trayer = subprocess.Popen(
        ["trayer", "--edge", "top", "--align", "right", "--widthtype", "pixel", "--width", str(TRAY_W),
         "--height", str(TRAY_H), "--SetDockType", "true", "--transparent", "false"],
        env=session.env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    session.procs.append(trayer)
    wait_for(lambda: session.xdotool("search", "--class", "^trayer$", check=False), "the tray host",
             seen=session.describe_windows)
    return trayer


def find_tray_icon(session, pid):
    """The window of process `pid`'s own icon in the tray host, once viewable."""
    def icon():
        found = session.search(pid=pid, instance="nalvu-tray")
        return next((w for w in found if session.is_viewable(w)), None)
    return wait_for(icon, f"the tray icon of process {pid}", seen=session.describe_windows)


def tray_icon_drawn(session, icon, shot_path):
    """Waits until the tray icon shows a picture: many of its pixels differ
    from the panel's colour."""
    ix, iy, iw, ih = session.wait_geometry(icon)
    counts = []

    def drawn():
        shot = session.screenshot(shot_path)
        panel = rgb_at(shot, ix, iy)
        counts.append(iw * ih - count_colour(shot, (ix, iy, iw, ih), panel))
        return counts[-1] > 20
    wait_for(drawn, "the tray icon to show the dog", interval=0.3,
             seen=lambda: f"{counts[-1]} pixels unlike the panel's in the icon's {iw} x {ih}")


def xlib():
    """Xlib through ctypes, with the calls every helper here makes declared:
    opening and closing a display, its root window, and a sync."""
    x11 = ctypes.CDLL("libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XDefaultRootWindow.restype = ctypes.c_ulong
    x11.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
    x11.XSync.argtypes = [ctypes.c_void_p, ctypes.c_int]
    return x11


def ask_to_close(display, window):
    """Asks `window` to close as a window manager's close button does, with
    WM_PROTOCOLS / WM_DELETE_WINDOW; any client may send it, also where no
    window manager runs or offers to close the window itself."""
    x11 = xlib()
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    window = int(window, 0) if isinstance(window, str) else window
    connection = x11.XOpenDisplay(display.encode())
    if not connection:
        raise AssertionError(f"cannot open display {display}")
    try:
        event = _ClientMessage(type=_CLIENT_MESSAGE, window=window, format=32,
                               message_type=x11.XInternAtom(connection, b"WM_PROTOCOLS", 0))
        event.data[0] = x11.XInternAtom(connection, b"WM_DELETE_WINDOW", 0)
        x11.XSendEvent(connection, window, 0, 0, ctypes.byref(_ClientEvent(client=event)))
        x11.XSync(connection, 0)
    finally:
        x11.XCloseDisplay(connection)


_CLIENT_MESSAGE = 33


class _ClientMessage(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]


class _ClientEvent(ctypes.Union):
    _fields_ = [("type", ctypes.c_int), ("client", _ClientMessage), ("pad", ctypes.c_long * 24)]


class _ModeInfo(ctypes.Structure):
    _fields_ = [("id", ctypes.c_ulong), ("width", ctypes.c_uint), ("height", ctypes.c_uint),
                ("dotClock", ctypes.c_ulong), ("hSyncStart", ctypes.c_uint), ("hSyncEnd", ctypes.c_uint),
                ("hTotal", ctypes.c_uint), ("hSkew", ctypes.c_uint), ("vSyncStart", ctypes.c_uint),
                ("vSyncEnd", ctypes.c_uint), ("vTotal", ctypes.c_uint), ("name", ctypes.c_char_p),
                ("nameLength", ctypes.c_uint), ("modeFlags", ctypes.c_ulong)]


class _ScreenResources(ctypes.Structure):
    _fields_ = [("timestamp", ctypes.c_ulong), ("configTimestamp", ctypes.c_ulong), ("ncrtc", ctypes.c_int),
                ("crtcs", ctypes.POINTER(ctypes.c_ulong)), ("noutput", ctypes.c_int),
                ("outputs", ctypes.POINTER(ctypes.c_ulong)), ("nmode", ctypes.c_int),
                ("modes", ctypes.POINTER(_ModeInfo))]


class ScreenModes:
    """Changes the display mode of an Xvfb screen through RandR, as docking a
    laptop or a game would. Xvfb offers only its start size as a mode; a
    smaller one is created here, and it lives only as long as the client
    that created it, so this keeps its own connection open until close().
    The start size is the largest the screen can take."""

    def __init__(self, display):
        x11 = xlib()
        xrr = ctypes.CDLL("libXrandr.so.2")
        x11.XSynchronize.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x11.XDisplayWidth.argtypes = [ctypes.c_void_p, ctypes.c_int]
        x11.XDisplayHeight.argtypes = [ctypes.c_void_p, ctypes.c_int]
        xrr.XRRGetScreenResourcesCurrent.restype = ctypes.POINTER(_ScreenResources)
        xrr.XRRGetScreenResourcesCurrent.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        xrr.XRRFreeScreenResources.argtypes = [ctypes.POINTER(_ScreenResources)]
        xrr.XRRCreateMode.restype = ctypes.c_ulong
        xrr.XRRCreateMode.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(_ModeInfo)]
        xrr.XRRAddOutputMode.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong]
        xrr.XRRSetCrtcConfig.argtypes = [ctypes.c_void_p, ctypes.POINTER(_ScreenResources), ctypes.c_ulong,
                                         ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_ulong,
                                         ctypes.c_ushort, ctypes.POINTER(ctypes.c_ulong), ctypes.c_int]
        xrr.XRRSetScreenSize.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int,
                                         ctypes.c_int, ctypes.c_int]
        self.x11, self.xrr = x11, xrr
        self.dpy = x11.XOpenDisplay(display.encode())
        if not self.dpy:
            raise AssertionError(f"cannot open display {display}")
        # Synchronous: a refused request fails here, not at some later call.
        x11.XSynchronize(self.dpy, 1)
        self.root = x11.XDefaultRootWindow(self.dpy)
        # Xlib keeps the size the screen had when the connection opened.
        self.size = (x11.XDisplayWidth(self.dpy, 0), x11.XDisplayHeight(self.dpy, 0))
        self.names = []

    def set(self, width, height):
        """Sets the one output's mode to width x height and the screen to its size."""
        xrr = self.xrr
        res = xrr.XRRGetScreenResourcesCurrent(self.dpy, self.root)
        modes = [res.contents.modes[i] for i in range(res.contents.nmode)]
        mode = next((m.id for m in modes if (m.width, m.height) == (width, height)), None)
        output = res.contents.outputs[0]
        if mode is None:
            name = f"{width}x{height}".encode()
            self.names.append(name)
            info = _ModeInfo(width=width, height=height, dotClock=60 * width * height, hSyncStart=width,
                             hSyncEnd=width, hTotal=width, vSyncStart=height, vSyncEnd=height, vTotal=height,
                             name=name, nameLength=len(name))
            mode = xrr.XRRCreateMode(self.dpy, self.root, ctypes.byref(info))
            xrr.XRRAddOutputMode(self.dpy, output, mode)
            xrr.XRRFreeScreenResources(res)
            res = xrr.XRRGetScreenResourcesCurrent(self.dpy, self.root)
        # The screen must hold the output's mode at every moment: it grows
        # before the mode does and shrinks after it.
        millimetres = lambda pixels: pixels * 254 // 960  # at 96 dots per inch
        growing = width > self.size[0] or height > self.size[1]
        if growing:
            xrr.XRRSetScreenSize(self.dpy, self.root, width, height, millimetres(width), millimetres(height))
        outputs = (ctypes.c_ulong * 1)(output)
        status = xrr.XRRSetCrtcConfig(self.dpy, res, res.contents.crtcs[0], 0, 0, 0, mode, 1, outputs, 1)
        xrr.XRRFreeScreenResources(res)
        if status != 0:
            raise AssertionError(f"RandR refused the mode {width}x{height} (status {status})")
        if not growing:
            xrr.XRRSetScreenSize(self.dpy, self.root, width, height, millimetres(width), millimetres(height))
        self.size = (width, height)

    def close(self):
        if self.dpy:
            self.x11.XCloseDisplay(self.dpy)
            self.dpy = None


class Nalvu:
    """The real binary, copied into a scratch folder that is both its working
    directory and its own folder (where it lists skins), with its user
    storage in a scratch XDG_DATA_HOME and its autostart folder in a scratch
    XDG_CONFIG_HOME. `walk_on_windows` (True or False) writes that switch's
    file; when it is None, NALVU_E2E_WALK_ON_WINDOWS=on or off in the
    environment does, so that any of the tests can be run with it."""

    def __init__(self, session, binary, settings=None, extra_env=None, folder=None, args=("--verbose",),
                 walk_on_windows=None):
        self.session = session
        self.folder = folder or tempfile.mkdtemp(prefix="nalvu-e2e-")
        self.data_home = os.path.join(self.folder, "xdg-data")
        self.storage = os.path.join(self.data_home, "Kivikorento", "Nalvu")
        self.config_home = os.path.join(self.folder, "xdg-config")
        os.makedirs(self.storage, exist_ok=True)
        if settings is not None:
            with open(os.path.join(self.storage, "mem.nvk"), "wb") as f:
                f.write(settings)
        if walk_on_windows is None and os.environ.get("NALVU_E2E_WALK_ON_WINDOWS") in ("on", "off"):
            walk_on_windows = os.environ["NALVU_E2E_WALK_ON_WINDOWS"] == "on"
        if walk_on_windows is not None:
            with open(os.path.join(self.storage, "walk_on_windows.nvk"), "w") as f:
                f.write("on\n" if walk_on_windows else "off\n")
        self.binary = os.path.join(self.folder, "nalvu")
        shutil.copy2(binary, self.binary)
        env = dict(session.env, XDG_DATA_HOME=self.data_home, XDG_CONFIG_HOME=self.config_home,
                   SDL_AUDIO_DRIVER="dummy")
        env.update(extra_env or {})
        self.env = env
        self.log_path = os.path.join(self.folder, "nalvu.log")
        self.log = open(self.log_path, "wb")
        # The tests read what it does from its diagnostics, which it logs
        # only when asked (`args`).
        self.proc = subprocess.Popen([self.binary, *args], cwd=self.folder, env=env, stdout=self.log,
                                     stderr=subprocess.STDOUT)
        self.pid = self.proc.pid

    def find_window(self, title, viewable=True):
        """Waits for this program's window titled exactly `title`; a
        time-out also tells whether it still runs and what it printed."""
        try:
            return self.session.find_window(title, pid=self.pid, viewable=viewable)
        except AssertionError as e:
            status = self.proc.poll()
            state = "still runs" if status is None else f"exited with {status}"
            raise AssertionError(f"{e}; nalvu {state}; its output:\n{self.output()}") from None

    def output(self):
        self.log.flush()
        with open(self.log_path, "rb") as f:
            return f.read().decode("utf-8", "replace")

    def settings(self):
        with open(os.path.join(self.storage, "mem.nvk"), "rb") as f:
            return f.read()

    def terminate(self, timeout=10):
        if self.proc.poll() is None:
            self.proc.send_signal(signal.SIGTERM)
        return self.wait(timeout)

    def wait(self, timeout=10):
        try:
            return self.proc.wait(timeout)
        except subprocess.TimeoutExpired:
            self.proc.kill()
            raise AssertionError(f"nalvu did not exit within {timeout}s; output:\n{self.output()}")

    def close(self):
        if self.proc.poll() is None:
            self.proc.kill()
            self.proc.wait()
        self.log.close()
        shutil.rmtree(self.folder, ignore_errors=True)


# --- skin fixtures -------------------------------------------------------

def png_rgba(width, height, pixel):
    """A truecolour+alpha PNG; pixel(x, y) returns (r, g, b, a)."""
    raw = bytearray()
    for y in range(height):
        raw.append(0)
        for x in range(width):
            raw.extend(pixel(x, y))
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(bytes(raw))) + chunk(b"IEND", b""))


def blob_frame(width, height, colour, box):
    """A frame that is transparent except for an opaque box (x, y, w, h)."""
    bx, by, bw, bh = box
    def pixel(x, y):
        inside = bx <= x < bx + bw and by <= y < by + bh
        return (*colour, 255) if inside else (0, 0, 0, 0)
    return png_rgba(width, height, pixel)


def resting_states(moving=False):
    """States of a small fixture skin: it drops, flops and stands still; with
    `moving`, it also has the two gallops that running away uses."""
    base = {"count": 2, "interval": 100, "x": 0, "y": 0}
    states = [
        dict(base, name="stay", img_name="paikka"),
        dict(base, name="flop", img_name="platsahtaa"),
        dict(base, name="hang", img_name="roikkuu"),
        dict(base, name="drop", img_name="putoo", y=10),
    ]
    if moving:
        states += [dict(base, name="fast_right", img_name="laukka", x=5),
                   dict(base, name="fast_left", img_name="laukka2", x=-5)]
    return states


def standing_box(reader, rect, ground, centre, colour):
    """The desktop point `centre` of a fixture dog's window at `rect` (x, y,
    w, h), when the window rests on or below the ground line and the screen
    shows the box's `colour` there (only standing shows it there); else None."""
    if not rect or rect[1] < ground:
        return None
    x, y = rect[0] + centre[0], rect[1] + centre[1]
    rows = reader.pixels((x, y, 1, 1))
    return (x, y) if rows and rows[0][0] == (colour[0] << 16 | colour[1] << 8 | colour[2]) else None


def write_skin(folder, name, states, frame):
    """Writes skin/<name>.nvk and its frame folders. `states` is a list of dicts
    with name, img_name, count, interval, x, y; every frame is `frame` bytes,
    or, when `frame` is a dict, frame[img_name] (frame[None] for the rest)."""
    skin_dir = os.path.join(folder, "skin")
    records = []
    for state in states:
        lines = [f"{k}={state[k]}" for k in ("name", "img_name", "count", "interval", "x", "y")]
        records.append("\n".join(lines) + "\n")
        image_dir = os.path.join(skin_dir, name, state["img_name"])
        os.makedirs(image_dir, exist_ok=True)
        data = frame.get(state["img_name"], frame.get(None)) if isinstance(frame, dict) else frame
        for i in range(int(state["count"])):
            with open(os.path.join(image_dir, f"{i + 1}.png"), "wb") as f:
                f.write(data)
    with open(os.path.join(skin_dir, f"{name}.nvk"), "w", newline="") as f:
        f.write("\n".join(records))


# --- a busy machine and what it shows -----------------------------------

class BusyLoops:
    """`count` processes that spin on the CPU, as on a user's busy machine,
    until close()."""

    def __init__(self, count=3):
        self.procs = [subprocess.Popen(["sh", "-c", "while :; do :; done"], preexec_fn=end_with_parent)
                      for _ in range(count)]

    def close(self):
        for proc in self.procs:
            proc.kill()
            proc.wait()


class _XImage(ctypes.Structure):
    _fields_ = [("width", ctypes.c_int), ("height", ctypes.c_int), ("xoffset", ctypes.c_int),
                ("format", ctypes.c_int), ("data", ctypes.POINTER(ctypes.c_ubyte)), ("byte_order", ctypes.c_int),
                ("bitmap_unit", ctypes.c_int), ("bitmap_bit_order", ctypes.c_int), ("bitmap_pad", ctypes.c_int),
                ("depth", ctypes.c_int), ("bytes_per_line", ctypes.c_int), ("bits_per_pixel", ctypes.c_int)]


class ScreenReader:
    """Reads what the screen shows, straight from the X server: quick enough
    to look at a moving window many times a second."""

    Z_PIXMAP = 2

    def __init__(self, display):
        x11 = xlib()
        x11.XGetImage.restype = ctypes.POINTER(_XImage)
        x11.XGetImage.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_int, ctypes.c_uint,
                                  ctypes.c_uint, ctypes.c_ulong, ctypes.c_int]
        x11.XFree.argtypes = [ctypes.c_void_p]
        x11.XGetGeometry.argtypes = [ctypes.c_void_p, ctypes.c_ulong] + [ctypes.c_void_p] * 7
        x11.XGetGeometry.restype = ctypes.c_int
        x11.XTranslateCoordinates.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_ulong, ctypes.c_int,
                                              ctypes.c_int] + [ctypes.c_void_p] * 3
        x11.XTranslateCoordinates.restype = ctypes.c_int
        # A window that goes between two questions must not end the test
        # (Xlib's default handler exits): errors are noted, not fatal.
        self.errors = 0

        def on_error(display, event):
            self.errors += 1
            return 0
        self.on_error = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p)(on_error)
        x11.XSetErrorHandler.argtypes = [ctypes.c_void_p]
        x11.XSetErrorHandler(self.on_error)
        self.x11 = x11
        self.dpy = x11.XOpenDisplay(display.encode())
        if not self.dpy:
            raise AssertionError(f"cannot open display {display}")
        self.root = x11.XDefaultRootWindow(self.dpy)

    def _size(self, window):
        root, x, y, w, h, border, depth = (ctypes.c_ulong(), ctypes.c_int(), ctypes.c_int(), ctypes.c_uint(),
                                           ctypes.c_uint(), ctypes.c_uint(), ctypes.c_uint())
        ok = self.x11.XGetGeometry(self.dpy, window, *(ctypes.byref(v) for v in (root, x, y, w, h, border, depth)))
        return (w.value, h.value) if ok else None

    def screen_size(self):
        """The root window's size now (RandR may change it)."""
        return self._size(self.root)

    def window_rect(self, window):
        """(x, y, w, h) of a window's own area on the screen, or None when
        the window is gone."""
        window = int(window, 0) if isinstance(window, str) else window
        errors = self.errors
        size = self._size(window)
        x, y, child = ctypes.c_int(), ctypes.c_int(), ctypes.c_ulong()
        ok = self.x11.XTranslateCoordinates(self.dpy, window, self.root, 0, 0, ctypes.byref(x), ctypes.byref(y),
                                            ctypes.byref(child))
        self.x11.XSync(self.dpy, 0)
        if not size or not ok or self.errors != errors:
            return None
        return (x.value, y.value) + size

    def pixels(self, rect):
        """The pixels of rect (x, y, w, h) on the screen as rows of 0xRRGGBB
        values, cut to the part that lies on the screen; None when nothing
        of it does."""
        x, y, w, h = rect
        width, height = self.screen_size()
        left, top = max(x, 0), max(y, 0)
        w, h = min(x + w, width) - left, min(y + h, height) - top
        x, y = left, top
        if w <= 0 or h <= 0:
            return None
        image = self.x11.XGetImage(self.dpy, self.root, x, y, w, h, 0xFFFFFFFF, self.Z_PIXMAP)
        if not image:
            return None
        try:
            info = image.contents
            if info.bits_per_pixel != 32:
                raise AssertionError(f"cannot read a screen of {info.bits_per_pixel} bits a pixel")
            data = ctypes.string_at(info.data, info.bytes_per_line * info.height)
            words = memoryview(data).cast("I")
            stride = info.bytes_per_line // 4
            return [[words[row * stride + col] & 0xFFFFFF for col in range(info.width)]
                    for row in range(info.height)]
        finally:
            self.x11.XFree(image.contents.data)
            self.x11.XFree(image)

    def close(self):
        if self.dpy:
            self.x11.XCloseDisplay(self.dpy)
            self.dpy = None


def black_in_shots(session, window, shots=40, interval=0.15):
    """Looks `shots` times, `interval` seconds apart, at the screen where
    `window` is, and returns the number of pure black (#000000) pixels seen
    there each time."""
    reader = ScreenReader(session.display)
    counts = []
    try:
        for _ in range(shots):
            rect = reader.window_rect(window)
            rows = reader.pixels(rect) if rect else None
            if rows is not None:
                counts.append(sum(row.count(0) for row in rows))
            time.sleep(interval)
    finally:
        reader.close()
    return counts
