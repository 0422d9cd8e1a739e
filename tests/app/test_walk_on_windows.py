"""End to end under real window managers (openbox and icewm): with walking on
windows switched on, a falling dog lands on the top edge of a user's window
(its frame included), stays in front of it when the window is raised, rides
along when the window is moved, lands there again when dropped by hand, and
falls to the ground line when the window is minimised, left on another
workspace, shaded, made full-screen, turned into a dock or closed.
With the switch off the same fall ends on the ground line."""

import ctypes
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
from nalvu_e2e import (WINDOW_MANAGERS, EventWindow, Nalvu, XSession, blob_frame, resting_states,  # noqa: E402
                       wait_for, write_skin, xlib)
from alpha_tray import CLIENT_MESSAGE, Event  # noqa: E402

BINARY = os.environ.get("NALVU_BINARY", "nalvu")
WIDTH, HEIGHT = 1280, 720
FRAME_W, FRAME_H = 60, 50
BOX = (10, 8, 40, 34)  # the opaque part of the fixture's frames
# Not kept on top (a dog on a window stays above it all the same), no sound,
# menu closed, skin Testi.
SETTINGS = b"0\n0\n0\n0\nTesti\n"
# The dog starts with its top-left corner in the middle of the screen and
# falls 10 pixels a step; the ground line is 150 above the bottom.
START_X, START_Y = WIDTH // 2, HEIGHT // 2
GROUND_LINE = HEIGHT - 150
# A window under the falling dog.
WINDOW_GEOMETRY = "500x160+420+470"
# Where a burst of shots of the dog riding a dragged window is kept, when asked.
SHOTS_FOLDER = os.environ.get("NALVU_WALK_SHOTS")
SUBSTRUCTURE_NOTIFY, SUBSTRUCTURE_REDIRECT = 1 << 19, 1 << 20


def ask_for_state(session, window, state, add):
    """Asks the window manager to add or remove a _NET_WM_STATE of `window`,
    as a pager or the window's own menu does."""
    x11 = xlib()
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    display = x11.XOpenDisplay(session.display.encode())
    if not display:
        raise AssertionError(f"cannot open display {session.display}")
    message = Event()
    message.client.type = CLIENT_MESSAGE
    message.client.window = window
    message.client.message_type = x11.XInternAtom(display, b"_NET_WM_STATE", 0)
    message.client.format = 32
    # Add or remove, the state, no second state, from an application.
    message.client.data[:] = [1 if add else 0, x11.XInternAtom(display, state.encode(), 0), 0, 1, 0]
    x11.XSendEvent(display, x11.XDefaultRootWindow(display), 0, SUBSTRUCTURE_REDIRECT | SUBSTRUCTURE_NOTIFY,
                   ctypes.byref(message))
    x11.XSync(display, 0)
    x11.XCloseDisplay(display)


class WalkOnWindowsTest(unittest.TestCase):

    def start(self, window_manager, walk):
        session = XSession(WIDTH, HEIGHT, window_manager=window_manager)
        self.addCleanup(session.close)
        user = EventWindow(session.env, "kayttajan-ikkuna", WINDOW_GEOMETRY)
        self.addCleanup(user.close)
        client = int(user.window(), 0)
        folder = tempfile.mkdtemp(prefix="nalvu-walk-")
        write_skin(folder, "Testi", resting_states(), blob_frame(FRAME_W, FRAME_H, (40, 160, 60), BOX))
        nalvu = Nalvu(session, BINARY, SETTINGS, folder=folder, walk_on_windows=walk)
        self.addCleanup(nalvu.close)
        dog = nalvu.find_window("Nalvu")
        return session, user, client, nalvu, dog

    def frame_top(self, session, client):
        """Where the window's frame begins, on the root: its top edge."""
        x, y, w, _ = session.wait_geometry(session.toplevel(client))
        return x, y, w

    def dog_at(self, session, dog, accept, what, nalvu):
        return wait_for(lambda: (lambda g: g if g and accept(g) else None)(session.geometry(dog)), what,
                        seen=lambda: f"dog at {session.geometry(dog)}; output:\n{nalvu.output()}")

    def test_the_dog_lands_rides_and_falls(self):
        for window_manager in WINDOW_MANAGERS:
            with self.subTest(window_manager):
                self.lands_rides_and_falls(window_manager)

    def lands_rides_and_falls(self, window_manager):
        s, user, client, nalvu, dog = self.start(window_manager, True)
        frame = s.toplevel(client)
        fx, top, fw = self.frame_top(s, client)
        self.assertLess(START_Y + FRAME_H, top, "the window must be below the dog's start")
        self.assertLess(fx, START_X)

        # The fall from the start ends with the dog's feet on the frame's top edge.
        self.dog_at(s, dog, lambda g: g[1] + g[3] == top, f"the dog to land on the edge at y {top}", nalvu)
        x, y, _, _ = s.geometry(dog)
        self.assertEqual(x, START_X)

        # The window raised over the dog does not hide it: the dog stays in front.
        s.xdotool("windowactivate", "--sync", client)
        wait_for(lambda: s.above(dog, client), "the dog to stay above the raised window", seen=s.describe_windows)

        # The window moved 120 px to the right and 60 px up carries the dog.
        shots = []
        for step in range(1, 13):
            s.xdotool("windowmove", "--sync", frame, fx + 10 * step, top - 5 * step)
            if SHOTS_FOLDER:
                shots.append(s.screenshot(os.path.join(s.folder, f"{window_manager}-ride-{step:02}.png")))
        _, moved_top, _ = self.frame_top(s, client)
        self.assertEqual(moved_top, top - 60)
        self.dog_at(s, dog, lambda g: g[0] == x + 120 and g[1] + g[3] == moved_top,
                    f"the dog to ride to ({x + 120}, {moved_top - FRAME_H})", nalvu)
        if SHOTS_FOLDER:
            os.makedirs(SHOTS_FOLDER, exist_ok=True)
            for shot in shots:
                shutil.copy(shot, SHOTS_FOLDER)

        # A window that draws its own frame keeps an invisible margin for its
        # shadow inside its area, and says how wide: the dog stands on what is seen.
        for margin in (30, 0):
            subprocess.run(["xprop", "-id", str(client), "-f", "_GTK_FRAME_EXTENTS", "32c", "-set",
                            "_GTK_FRAME_EXTENTS", f"0,0,{margin},0"], env=s.env, check=True)
            self.dog_at(s, dog, lambda g: g[1] + g[3] == moved_top + margin,
                        f"the dog to stand {margin} px below the frame's top", nalvu)

        # Picked up and let go above the window, it lands on the edge again.
        dx, dy, _, _ = s.geometry(dog)
        self.carry(s, dog, dx - 100, dy - 150)
        self.dog_at(s, dog, lambda g: g[0] == dx - 100 and g[1] + g[3] == moved_top,
                    "the dog dropped by hand to land on the edge", nalvu)

        # Minimised, or left behind on another workspace, the window lets the
        # dog fall to the ground line; back again, it is ground once more.
        on_ground = lambda g: GROUND_LINE <= g[1] < GROUND_LINE + 10
        def window_type(name):
            subprocess.run(["xprop", "-id", str(client), "-f", "_NET_WM_WINDOW_TYPE", "32a", "-set",
                            "_NET_WM_WINDOW_TYPE", f"_NET_WM_WINDOW_TYPE_{name}"], env=s.env, check=True)
        gone_and_back = [
            ("minimised", lambda: s.xdotool("windowminimize", "--sync", client),
             lambda: s.xdotool("windowactivate", "--sync", client)),
            ("on another workspace", lambda: s.xdotool("set_desktop", 1), lambda: s.xdotool("set_desktop", 0)),
            ("shaded", lambda: ask_for_state(s, client, "_NET_WM_STATE_SHADED", True),
             lambda: ask_for_state(s, client, "_NET_WM_STATE_SHADED", False)),
            ("full-screen", lambda: ask_for_state(s, client, "_NET_WM_STATE_FULLSCREEN", True),
             lambda: ask_for_state(s, client, "_NET_WM_STATE_FULLSCREEN", False)),
            ("a dock", lambda: window_type("DOCK"), lambda: window_type("NORMAL")),
        ]
        _, _, _, height = s.wait_geometry(frame)
        for name, hide, show in gone_and_back:
            hide()
            self.dog_at(s, dog, on_ground, f"the dog to fall when its window is {name}", nalvu)
            show()
            # Back as it was, though a manager may put it a little elsewhere.
            back = wait_for(lambda: s.is_viewable(client) and (lambda g: g if g and g[3] == height else None)(
                s.geometry(frame)), f"the window back from being {name}", seen=s.describe_windows)
            self.carry(s, dog, back[0] + 100, back[1] - 200)
            self.dog_at(s, dog, lambda g: g[0] == back[0] + 100 and g[1] + g[3] == back[1],
                        f"the dog to land on the window back from being {name}", nalvu)

        # The window closes: the dog falls to the ground line.
        user.proc.kill()
        self.dog_at(s, dog, on_ground, f"the dog to fall to the ground line at {GROUND_LINE}", nalvu)
        self.assertIsNone(nalvu.proc.poll())

    def carry(self, s, dog, x, y):
        """Picks the dog up and lets it go with its top-left corner at (x, y)."""
        dx, dy, _, _ = s.geometry(dog)
        grab_x, grab_y = BOX[0] + BOX[2] // 2, BOX[1] + BOX[3] // 2
        s.xdotool("mousemove", "--sync", dx + grab_x, dy + grab_y)
        s.xdotool("mousedown", 1)
        for i in range(1, 6):
            s.xdotool("mousemove", "--sync", dx + grab_x + (x - dx) * i // 5, dy + grab_y + (y - dy) * i // 5)
        s.xdotool("mouseup", 1)

    def test_switched_off_the_same_fall_ends_on_the_ground_line(self):
        for window_manager in WINDOW_MANAGERS:
            for walk in (False, None):
                with self.subTest(window_manager=window_manager, file="off" if walk is False else "none"):
                    s, _, client, nalvu, dog = self.start(window_manager, walk)
                    self.dog_at(s, dog, lambda g: GROUND_LINE <= g[1] < GROUND_LINE + 10,
                                f"the dog to land on the ground line at {GROUND_LINE}", nalvu)
                    _, top, _ = self.frame_top(s, client)
                    self.assertGreater(s.geometry(dog)[1] + FRAME_H, top, "it went past the window's edge")


class SwitchTest(unittest.TestCase):

    def test_the_switch_on_the_command_line(self):
        folder = tempfile.mkdtemp(prefix="nalvu-walk-switch-")
        self.addCleanup(shutil.rmtree, folder, True)
        storage = os.path.join(folder, "data", "Kivikorento", "Nalvu")
        os.makedirs(storage)
        walk = os.path.join(storage, "walk_on_windows.nvk")
        settings = os.path.join(storage, "mem.nvk")
        with open(settings, "wb") as f:
            f.write(SETTINGS)
        # No display at all: no dog is started.
        env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        env.update(XDG_DATA_HOME=os.path.join(folder, "data"), XDG_CONFIG_HOME=os.path.join(folder, "config"))

        def nalvu(*args):
            return subprocess.run([BINARY, *args], env=env, capture_output=True, text=True, timeout=30)

        for word in ("on", "off", "on"):
            with self.subTest(word):
                done = nalvu("--walk-on-windows", word)
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertIn(walk, done.stdout)
                with open(walk) as f:
                    self.assertEqual(f.read(), word + "\n")
        # mem.nvk keeps its five lines.
        with open(settings, "rb") as f:
            self.assertEqual(f.read(), SETTINGS)

        bad = nalvu("--walk-on-windows", "maybe")
        self.assertEqual(bad.returncode, 2)
        self.assertIn("Usage: nalvu", bad.stderr)
        with open(walk) as f:
            self.assertEqual(f.read(), "on\n")

        # A folder where the file should be: said, and nothing else is touched.
        os.remove(walk)
        os.mkdir(walk)
        stuck = nalvu("--walk-on-windows", "off")
        self.assertEqual(stuck.returncode, 1)
        self.assertIn("walk_on_windows.nvk", stuck.stderr)
        with open(settings, "rb") as f:
            self.assertEqual(f.read(), SETTINGS)


if __name__ == "__main__":
    unittest.main()
