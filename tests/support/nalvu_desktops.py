"""Wayland desktops for end-to-end tests: a compositor (weston, mutter or kwin)
with XWayland, nested in a private Xvfb. Clients get the compositor's
WAYLAND_DISPLAY and XWayland's DISPLAY, as on a user's Wayland session; the
outer Xvfb is where input is injected (xdotool) and where a screenshot shows
what the compositor really drew. Standard library only."""

import glob
import os
import shutil
import signal
import socket
import struct
import subprocess
import tempfile
import time

from nalvu_e2e import XSession, end_with_parent, find_windows, wait_for, window_info

KINDS = ("weston", "mutter", "kwin")
PROGRAMS = {"weston": "weston", "mutter": "mutter", "kwin": "kwin_wayland"}


def missing_programs(kind):
    """The programs a desktop of `kind` needs that are not installed."""
    return [p for p in (PROGRAMS[kind], "Xwayland", "Xvfb", "dbus-daemon") if not shutil.which(p)]


def _child_processes(pid):
    """PIDs of every descendant of `pid`, read from /proc."""
    children = {}
    for stat in glob.glob("/proc/[0-9]*/stat"):
        try:
            with open(stat) as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except (OSError, IndexError):
            continue
        children.setdefault(int(fields[1]), []).append(int(stat.split("/")[2]))
    found, todo = [], [pid]
    while todo:
        for child in children.get(todo.pop(), []):
            found.append(child)
            todo.append(child)
    return found


def _command_line(pid):
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            return [part.decode("utf-8", "replace") for part in f.read().split(b"\0") if part]
    except OSError:
        return []


def process_named(root_pid, name):
    """The first descendant of `root_pid` whose program is `name`, or None."""
    for pid in _child_processes(root_pid):
        args = _command_line(pid)
        if args and os.path.basename(args[0]) == name:
            return pid
    return None


def cpu_ticks(pid):
    """User plus system CPU time of a process, in clock ticks."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return int(fields[11]) + int(fields[12])


class Desktop:
    """One compositor of `kind` in KINDS with XWayland, nested in its own Xvfb.

    `outer` is the XSession of the Xvfb (input and screenshots); `env` is the
    environment for a client of the Wayland session (DISPLAY is XWayland's)."""

    def __init__(self, kind, width=1280, height=800, extra_args=()):
        if kind not in KINDS:
            raise ValueError(kind)
        self.kind = kind
        self.width, self.height = width, height
        self.outer = XSession(width=width, height=height, compositor=False)
        self.procs = []
        self.scratch = tempfile.mkdtemp(prefix=f"nalvu-{kind}-")
        self.runtime = os.path.join(self.scratch, "runtime")
        os.mkdir(self.runtime, 0o700)
        self.socket = f"nalvu-{kind}"
        self.log_path = os.path.join(self.scratch, f"{kind}.log")
        self.extra_args = list(extra_args)
        try:
            self._start()
        except BaseException:
            self.close()
            raise

    # --- start-up -------------------------------------------------------

    def _spawn(self, args, env):
        log = open(self.log_path, "ab")
        # Its own process group, to end it with all it started; and ended
        # with the test should the test be killed (a CTest time-out).
        proc = subprocess.Popen(args, env=env, stdout=log, stderr=subprocess.STDOUT, cwd=self.scratch,
                                start_new_session=True, preexec_fn=end_with_parent)
        log.close()
        self.procs.append(proc)
        return proc

    def _base_env(self):
        env = dict(self.outer.env, XDG_RUNTIME_DIR=self.runtime)
        for key in ("WAYLAND_DISPLAY", "XAUTHORITY", "SDL_VIDEO_DRIVER", "DBUS_SESSION_BUS_ADDRESS"):
            env.pop(key, None)
        return env

    def _start(self):
        env = self._base_env()
        w, h = self.width, self.height
        if self.kind == "weston":
            args = ["weston", "--backend=x11-backend.so", "--use-pixman", "--xwayland", f"--width={w}",
                    f"--height={h}", f"--socket={self.socket}", "--no-config", "--idle-time=0"]
        elif self.kind == "mutter":
            env["MUTTER_DEBUG_DUMMY_MODE_SPECS"] = f"{w}x{h}"
            env["DBUS_SESSION_BUS_ADDRESS"] = self._session_bus(env)
            args = ["mutter", "--nested", "--wayland", f"--wayland-display={self.socket}"]
        else:
            # kwin_wayland carries a file capability that some sandboxes
            # refuse to run; a plain copy has none and works everywhere.
            binary = os.path.join(self.scratch, "kwin_wayland")
            shutil.copy(shutil.which("kwin_wayland"), binary)
            env["DBUS_SESSION_BUS_ADDRESS"] = self._session_bus(env)
            args = [binary, "--x11-display", self.outer.display, "--xwayland", "--width", str(w), "--height",
                    str(h), "--socket", self.socket, "--no-lockscreen", "--no-global-shortcuts", "--no-kactivities"]
        self.proc = self._spawn(args + self.extra_args, env)
        # weston starts XWayland at the first X client; the others at once.
        display = wait_for(self._xwayland_display, f"{self.kind} to start XWayland", 60, interval=0.2)
        self.env = dict(env, WAYLAND_DISPLAY=self.socket, DISPLAY=display)
        # Clients share the caller's session bus (the tray wants one); the
        # compositor has its own.
        if os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
            self.env["DBUS_SESSION_BUS_ADDRESS"] = os.environ["DBUS_SESSION_BUS_ADDRESS"]
        self.env.pop("MUTTER_DEBUG_DUMMY_MODE_SPECS", None)
        if self.kind == "mutter":
            # mutter's XWayland only lets in clients with its own cookie.
            self.env["XAUTHORITY"] = wait_for(
                lambda: next(iter(glob.glob(os.path.join(self.runtime, ".mutter-Xwaylandauth.*"))), None),
                "mutter's XWayland auth file", 20)
        self.display = display
        wait_for(self._x_ready, f"XWayland of {self.kind} to answer", 30, interval=0.2)
        self.xwayland_pid = wait_for(self._xwayland, "the XWayland process", 10)
        self.compositor_pid = self.proc.pid
        # Until the compositor has drawn its first frame the outer window is empty.
        wait_for(self._outer_window, f"{self.kind}'s window on the outer display", 30, interval=0.2)
        time.sleep(1.0)
        # weston's nested backend moves its pointer by the difference from the
        # last position it saw, which starts out unknown: pushing the pointer
        # into two opposite corners, where it stops, lines both up.
        for corner in ((self.width - 1, self.height - 1), (0, 0)):
            self.outer.xdotool("mousemove", "--sync", *corner)
            time.sleep(0.2)

    def _session_bus(self, env):
        """A D-Bus session bus of the compositor's own (mutter and kwin want
        one); started here rather than by dbus-run-session, which would
        leave the compositor running should the test be killed."""
        daemon = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"], env=env,
                                  stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, cwd=self.scratch,
                                  start_new_session=True, preexec_fn=end_with_parent)
        self.procs.append(daemon)
        address = daemon.stdout.readline().decode().strip()
        daemon.stdout.close()
        if not address:
            raise AssertionError("dbus-daemon did not start")
        return address

    def _xwayland(self):
        if self.proc.poll() is not None:
            raise AssertionError(f"{self.kind} exited with {self.proc.returncode}:\n{self.log()}")
        return process_named(self.proc.pid, "Xwayland")

    def _xwayland_display(self):
        """XWayland's display name, once the compositor has made it known."""
        if self.kind == "weston":
            for line in self.log().splitlines():
                if "xserver listening on display" in line:
                    return line.rsplit(" ", 1)[-1].strip()
            if self.proc.poll() is not None:
                raise AssertionError(f"weston exited with {self.proc.returncode}:\n{self.log()}")
            return None
        pid = self._xwayland()
        for arg in _command_line(pid) if pid else []:
            if arg.startswith(":") and arg[1:].isdigit():
                return arg
        return None

    def _x_ready(self):
        return subprocess.run(["xdpyinfo"], env=self.env, stdout=subprocess.DEVNULL,
                              stderr=subprocess.DEVNULL).returncode == 0

    def _outer_window(self):
        out = subprocess.run(["xwininfo", "-root", "-children"], env=self.outer.env, capture_output=True,
                             text=True).stdout
        return f"{self.width}x{self.height}+" in out

    # --- use ------------------------------------------------------------

    def log(self):
        try:
            with open(self.log_path, "rb") as f:
                return f.read().decode("utf-8", "replace")
        except OSError:
            return ""

    def inner(self, *args, check=True):
        """Runs an X client (xdotool, xprop, ...) on XWayland; returns stdout."""
        result = subprocess.run(list(map(str, args)), env=self.env, capture_output=True, text=True)
        if check and result.returncode != 0:
            raise AssertionError(f"{' '.join(map(str, args))} failed: {result.stderr.strip()}")
        return result.stdout.strip()

    def alive(self):
        return self.proc.poll() is None

    def responsive(self, timeout=5.0):
        """True when the compositor answers a Wayland round trip (wl_display
        sync) within `timeout` seconds: it is not frozen."""
        path = os.path.join(self.runtime, self.socket)
        try:
            with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as conn:
                conn.settimeout(timeout)
                conn.connect(path)
                # wl_display@1.sync(new id wl_callback@2): object, size << 16 | opcode, argument.
                conn.sendall(struct.pack("<III", 1, (12 << 16) | 0, 2))
                data = b""
                deadline = time.monotonic() + timeout
                while time.monotonic() < deadline:
                    chunk = conn.recv(4096)
                    if not chunk:
                        return False
                    data += chunk
                    # Messages are (object, size << 16 | opcode, ...): look for wl_callback@2.done.
                    at = 0
                    while at + 8 <= len(data):
                        obj, word = struct.unpack_from("<II", data, at)
                        size = word >> 16
                        if size < 8:
                            return False
                        if obj == 2 and (word & 0xFFFF) == 0:
                            return True
                        at += size
                return False
        except OSError:
            return False

    def pointer(self):
        """Where XWayland has the pointer, as (x, y)."""
        out = self.inner("xdotool", "getmouselocation", check=False)
        values = dict(part.split(":", 1) for part in out.split() if ":" in part)
        try:
            return int(values["x"]), int(values["y"])
        except (KeyError, ValueError):
            return None

    def move_pointer(self, x, y):
        """Moves the pointer on the outer display and waits until the
        compositor has passed the motion on to XWayland (only over an X
        window): a click sent sooner may reach the window left behind."""
        self.outer.xdotool("mousemove", "--sync", x, y)
        try:
            wait_for(lambda: self.pointer() == (x, y), f"the pointer to reach ({x}, {y})", 5, seen=self.pointer)
        except AssertionError:
            if os.environ.get("NALVU_SHOTS"):
                self.outer.screenshot(os.path.join(os.environ["NALVU_SHOTS"], f"{self.kind}-pointer.png"))
            raise AssertionError(f"XWayland sees the pointer at {self.pointer()}, not at {x, y} (outer: "
                                 f"{self.outer.xdotool('getmouselocation')}; compositor answering: "
                                 f"{self.responsive(2)})") from None

    def click(self, x, y, repeat=1):
        """A press and release of button 1 at desktop (x, y), over an X window."""
        self.move_pointer(x, y)
        self.outer.xdotool("click", "--repeat", repeat, "--delay", 80, 1)

    def windows_of(self, pid):
        """XWayland windows of a process, as (id, (x, y, w, h) or None, viewable)."""
        found = []
        for window in find_windows(self.env, pid=pid):
            geometry, viewable = window_info(self.env, window)
            found.append((window, geometry, viewable))
        return found

    def geometry(self, window):
        """(x, y, w, h) of an XWayland window on the desktop, or None."""
        return window_info(self.env, window)[0]

    def companion_window(self, nalvu, size, timeout=15):
        """The mapped window of `nalvu` that has `size` (w, h): the
        companion (the settings window is the other one)."""
        def find():
            for window, geometry, viewable in self.windows_of(nalvu.proc.pid):
                if viewable and geometry and geometry[2:] == size:
                    return window
            if nalvu.proc.poll() is not None:
                raise AssertionError(f"nalvu ended:\n{nalvu.output()}")
            return None
        return wait_for(find, "the companion window to be mapped", timeout, interval=0.02)

    def wait_still(self, window, accept=lambda geometry: True, what="the companion to hold still", timeout=15):
        """The window's geometry once it holds still (the same twice, 0.15 s
        apart) and `accept` takes it."""
        def still():
            first = self.geometry(window)
            time.sleep(0.15)
            second = self.geometry(window)
            return second if first and first == second and accept(second) else None
        return wait_for(still, what, timeout)

    def close(self):
        for proc in reversed(self.procs):
            if proc.poll() is None:
                try:
                    os.killpg(proc.pid, signal.SIGTERM)
                except ProcessLookupError:
                    pass
                try:
                    proc.wait(5)
                except subprocess.TimeoutExpired:
                    try:
                        os.killpg(proc.pid, signal.SIGKILL)
                    except ProcessLookupError:
                        pass
                    proc.wait()
        self.outer.close()
        shutil.rmtree(self.scratch, ignore_errors=True)
