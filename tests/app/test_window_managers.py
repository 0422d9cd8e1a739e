"""End to end under real window managers (openbox and icewm), as users have
them: the moving dog never shows a black pixel, however busy the machine; the
settings window first opens beside the dog and reopens exactly where it was,
or where the user moved it; a double-click on the dog opens the menu even
though the first press changes the dog's picture, and a stopped Nalvu holds
up no other program's clicks or grabs; a fast flick carries the dog along and
a release anywhere drops it."""

import ctypes
import json
import os
import signal
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
from nalvu_e2e import (WINDOW_MANAGERS, BusyLoops, EventWindow, Nalvu, ScreenReader, XSession,  # noqa: E402
                       black_in_shots, blob_frame, resting_states, standing_box, wait_for, write_skin,
                       xlib)

BINARY = os.environ.get("NALVU_BINARY", "nalvu")
FRAME_W, FRAME_H = 60, 50
BOX = (10, 8, 40, 34)  # the opaque part of the fixture's frames
CORNER_BOX = (0, 0, 12, 10)  # of a shifting fixture's frames but stay's
CENTRE = (BOX[0] + BOX[2] // 2, BOX[1] + BOX[3] // 2)
GREEN = (40, 160, 60)
# On top, no sound, skin Testi; the menu open at start or closed.
MENU_OPEN = b"1\n0\n1\n0\nTesti\n"
MENU_CLOSED = b"1\n0\n0\n0\nTesti\n"
# Shots of the dog taken on a busy machine, and how far apart (s).
SHOTS, SHOT_INTERVAL = 80, 0.05


def menu_layout():
    """The menu's control rectangles, as the program itself places them."""
    tool = os.environ.get("NALVU_MENU_LAYOUT", "nalvu_menu_layout")
    return json.loads(subprocess.run([tool], check=True, capture_output=True, text=True).stdout)


LAYOUT = menu_layout()
CLOSE_BUTTON = (LAYOUT["close_menu"][0] + LAYOUT["close_menu"][2] // 2,
                LAYOUT["close_menu"][1] + LAYOUT["close_menu"][3] // 2)


class _XErrorEvent(ctypes.Structure):
    _fields_ = [("type", ctypes.c_int), ("display", ctypes.c_void_p), ("resourceid", ctypes.c_ulong),
                ("serial", ctypes.c_ulong), ("error_code", ctypes.c_ubyte), ("request_code", ctypes.c_ubyte),
                ("minor_code", ctypes.c_ubyte)]


class RootButtonGrab:
    """Another program's passive grab on the root window, as a hotkey program
    or a window manager takes one for Alt and the left button, held from its
    own connection. `errors` lists the X errors its requests got (BadAccess
    is 10: another client grabs that button already)."""

    ANY_MODIFIER, MOD1, BUTTON1, GRAB_MODE_ASYNC = 1 << 15, 1 << 3, 1, 1

    def __init__(self, display):
        x11 = xlib()
        x11.XGrabButton.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_uint, ctypes.c_ulong, ctypes.c_int,
                                    ctypes.c_uint, ctypes.c_int, ctypes.c_int, ctypes.c_ulong, ctypes.c_ulong]
        x11.XSetErrorHandler.argtypes = [ctypes.c_void_p]
        x11.XSetErrorHandler.restype = ctypes.c_void_p
        self.errors = []

        def on_error(_display, event):
            self.errors.append(event.contents.error_code)
            return 0
        self.on_error = ctypes.CFUNCTYPE(ctypes.c_int, ctypes.c_void_p, ctypes.POINTER(_XErrorEvent))(on_error)
        self.previous = x11.XSetErrorHandler(self.on_error)
        self.x11 = x11
        self.display = x11.XOpenDisplay(display.encode())
        if not self.display:
            raise AssertionError(f"cannot open display {display}")
        x11.XGrabButton(self.display, self.BUTTON1, self.MOD1, x11.XDefaultRootWindow(self.display), 1, 0x4 | 0x8,
                        self.GRAB_MODE_ASYNC, self.GRAB_MODE_ASYNC, 0, 0)
        x11.XSync(self.display, 0)

    def close(self):
        if self.display:
            self.x11.XCloseDisplay(self.display)
            self.x11.XSetErrorHandler(self.previous)
            self.display = None


def fixture_folder(shifting=False):
    """A scratch folder with the skin Testi, a box in the middle of its frame.
    `shifting`: only standing (stay) shows that box; hanging, falling and
    landing show a small box in the corner, so that a second press on the
    box a user saw standing falls on a transparent pixel of the frame shown
    after the first."""
    folder = tempfile.mkdtemp(prefix="nalvu-e2e-")
    frames = {None: blob_frame(FRAME_W, FRAME_H, GREEN, BOX)}
    if shifting:
        corner = blob_frame(FRAME_W, FRAME_H, GREEN, CORNER_BOX)
        frames.update({"roikkuu": corner, "putoo": corner, "platsahtaa": corner})
    write_skin(folder, "Testi", resting_states(), frames)
    return folder


class WindowManagerTest(unittest.TestCase):
    def start(self, window_manager, settings=MENU_CLOSED, folder=None, compositor=False):
        session = XSession(compositor=compositor, window_manager=window_manager)
        self.addCleanup(session.close)
        nalvu = Nalvu(session, BINARY, settings=settings, folder=folder or fixture_folder())
        self.addCleanup(nalvu.close)
        dog = nalvu.find_window("Nalvu")
        return session, nalvu, dog

    def wait_resting(self, session, dog, size=(FRAME_W, FRAME_H)):
        """The dog's geometry once it rests on (or a step below) the ground
        line: two looks 0.1 s apart agree."""
        ground = session.height - 150

        def resting():
            first = session.geometry(dog)
            time.sleep(0.1)
            second = session.geometry(dog)
            return second if first == second and second and second[1] >= ground and second[2:] == size else None
        return wait_for(resting, "the dog to rest on the ground", seen=lambda: session.geometry(dog))

    def test_the_moving_dog_never_shows_black(self):
        # The built-in dog, whose frames have no pure black pixel: any black
        # seen where its window is was drawn by mistake.
        for window_manager in (False,) + WINDOW_MANAGERS:
            with self.subTest(window_manager=window_manager or "none"):
                folder = tempfile.mkdtemp(prefix="nalvu-e2e-")
                session, nalvu, dog = self.start(window_manager, b"1\n0\n0\n0\nTavallinen\n", folder)
                self.wait_resting(session, dog, (120, 112))
                busy = BusyLoops(3)
                try:
                    counts = black_in_shots(session, dog, SHOTS, SHOT_INTERVAL)
                finally:
                    busy.close()
                print(f"{window_manager or 'no window manager'}, three busy loops: {sum(counts)} black pixels "
                      f"in {len(counts)} shots ({sum(1 for c in counts if c)} with any)", file=sys.stderr)
                self.assertGreaterEqual(len(counts), SHOTS // 2, "the dog's window could not be read")
                self.assertEqual(sum(counts), 0, f"black pixels per shot: {counts}")
                self.assertEqual(nalvu.terminate(), 0, nalvu.output())

    def test_settings_window_reopens_where_it_was(self):
        for window_manager in WINDOW_MANAGERS:
            with self.subTest(window_manager=window_manager):
                session, nalvu, dog = self.start(window_manager, MENU_OPEN)
                menu = nalvu.find_window("Nalvun asetukset")
                first = session.wait_settled(menu, lambda g: g[2:] == (LAYOUT["width"], LAYOUT["height"]))
                places = [first[:2]]
                for _ in range(5):
                    self.close_and_reopen(session, dog, menu)
                    places.append(session.wait_geometry(menu)[:2])
                print(f"{window_manager}: the settings window at {places}", file=sys.stderr)
                self.assertEqual(places, [first[:2]] * 6, "the settings window moved between reopens")

                # Moved by the user, it reopens where they put it.
                session.xdotool("windowmove", "--sync", menu, first[0] + 150, first[1] + 40)
                moved = wait_for(lambda: (lambda g: g if g and g[:2] != first[:2] else None)(session.geometry(menu)),
                                 "the settings window to move", seen=lambda: session.geometry(menu))
                time.sleep(0.3)  # the program hears of the move
                self.close_and_reopen(session, dog, menu)
                self.assertEqual(session.wait_geometry(menu)[:2], moved[:2])
                self.assertEqual(nalvu.terminate(), 0, nalvu.output())

    def test_settings_first_open_beside_the_dog(self):
        # At the first start the menu opens while the dog falls from the
        # middle of the screen: the window, frame and all, is on the screen
        # and clear of the dog, where it falls and where it lands.
        for window_manager in WINDOW_MANAGERS:
            with self.subTest(window_manager=window_manager):
                session = XSession(width=1280, height=800, compositor=False, window_manager=window_manager)
                self.addCleanup(session.close)
                nalvu = Nalvu(session, BINARY, settings=MENU_OPEN, folder=fixture_folder())
                self.addCleanup(nalvu.close)
                dog = nalvu.find_window("Nalvu")
                menu = nalvu.find_window("Nalvun asetukset")
                session.wait_geometry(menu, lambda g: g[2:] == (LAYOUT["width"], LAYOUT["height"]))
                frame = session.wait_geometry(session.toplevel(menu))
                landed = self.wait_resting(session, dog)
                # From the middle of the screen down to where it rests.
                way = (landed[0], session.height // 2, landed[2], landed[1] + landed[3] - session.height // 2)
                print(f"{window_manager}: settings frame at {frame}, the dog's way down {way}", file=sys.stderr)
                self.assertTrue(0 <= frame[0] and frame[0] + frame[2] <= session.width
                                and 0 <= frame[1] and frame[1] + frame[3] <= session.height,
                                f"the settings window {frame} is not wholly on the screen")
                self.assertFalse(frame[0] < way[0] + way[2] and way[0] < frame[0] + frame[2]
                                 and frame[1] < way[1] + way[3] and way[1] < frame[1] + frame[3],
                                 f"the settings window {frame} covers the dog's way {way}")
                self.assertEqual(nalvu.terminate(), 0, nalvu.output())

    def close_and_reopen(self, session, dog, menu):
        """"Sulje valikko", then a double-click on the dog."""
        session.click_in(menu, *CLOSE_BUTTON)
        wait_for(lambda: not session.is_viewable(menu), "the menu to close", seen=session.describe_windows)
        x, y, _, _ = self.wait_resting(session, dog)
        session.click(x + CENTRE[0], y + CENTRE[1], repeat=2)
        wait_for(lambda: session.is_viewable(menu), "the menu to open again", seen=session.describe_windows)

    def test_double_click_on_the_dog_opens_the_menu(self):
        # The first press shows the hanging frame and the release the falling
        # and landing ones, all transparent where the second press falls.
        for window_manager in WINDOW_MANAGERS:
            with self.subTest(window_manager=window_manager):
                session, nalvu, dog = self.start(window_manager, MENU_CLOSED, fixture_folder(shifting=True))
                menu = nalvu.find_window("Nalvun asetukset", viewable=False)
                reader = ScreenReader(session.display)
                self.addCleanup(reader.close)
                opened = 0
                for _ in range(3):
                    # Standing again (a random choice, within five seconds):
                    # the box is on the screen where the user clicks.
                    where = wait_for(lambda: self.standing_box_centre(session, reader, dog), "the dog to stand")
                    session.click(*where, repeat=2)
                    try:
                        wait_for(lambda: session.is_viewable(menu), "the menu to open", timeout=3)
                    except AssertionError:
                        continue
                    opened += 1
                    session.click_in(menu, *CLOSE_BUTTON)
                    wait_for(lambda: not session.is_viewable(menu), "the menu to close", seen=session.describe_windows)
                print(f"{window_manager}: {opened} of 3 double-clicks opened the menu", file=sys.stderr)
                self.assertEqual(opened, 3)
                self.assertEqual(nalvu.terminate(), 0, nalvu.output())

    def test_a_stopped_nalvu_holds_up_no_other_program(self):
        # Nalvu stops (a debugger, a suspended terminal) just after a click on
        # the dog, within the double-click's time: a hotkey program can still
        # grab a button on the root window, and a click beside the dog still
        # reaches the window below at once.
        session = XSession(compositor=False)
        self.addCleanup(session.close)
        below = EventWindow(session.env, "userbelow", f"{session.width}x300+0+{session.height - 320}")
        self.addCleanup(below.close)
        session.wait_geometry(below.window())
        nalvu = Nalvu(session, BINARY, settings=MENU_CLOSED, folder=fixture_folder(shifting=True))
        self.addCleanup(nalvu.close)
        dog = nalvu.find_window("Nalvu")
        reader = ScreenReader(session.display)
        self.addCleanup(reader.close)
        on_dog = wait_for(lambda: self.standing_box_centre(session, reader, dog), "the dog to stand")
        session.click(*on_dog)
        wait_for(lambda: "btn up" in nalvu.output(), "Nalvu to take the click", seen=nalvu.output)
        os.kill(nalvu.pid, signal.SIGSTOP)
        self.addCleanup(lambda: nalvu.proc.poll() is None and os.kill(nalvu.pid, signal.SIGCONT))

        grab = RootButtonGrab(session.display)
        self.addCleanup(grab.close)
        self.assertEqual(grab.errors, [], "the hotkey program could not grab its button")
        session.click(on_dog[0] - CENTRE[0] - 40, on_dog[1])
        wait_for(lambda: below.presses() == 1, "the click beside the stopped dog to reach the window below",
                 timeout=5, seen=below.presses)

        os.kill(nalvu.pid, signal.SIGCONT)
        self.assertEqual(nalvu.terminate(), 0, nalvu.output())

    def test_a_click_beside_the_dog_reaches_the_window_below(self):
        # A click on the dog, then within a double-click's time one beside it
        # on a user's window: the dog is picked up and let go once, the
        # window gets its press, and no menu opens.
        for window_manager in WINDOW_MANAGERS:
            with self.subTest(window_manager=window_manager):
                session = XSession(compositor=False, window_manager=window_manager)
                self.addCleanup(session.close)
                below = EventWindow(session.env, "userbelow", f"{session.width}x300+0+{session.height - 320}")
                self.addCleanup(below.close)
                below_rect = session.wait_geometry(below.window())
                nalvu = Nalvu(session, BINARY, settings=MENU_CLOSED, folder=fixture_folder(shifting=True))
                self.addCleanup(nalvu.close)
                dog = nalvu.find_window("Nalvu")
                menu = nalvu.find_window("Nalvun asetukset", viewable=False)
                reader = ScreenReader(session.display)
                self.addCleanup(reader.close)
                on_dog = wait_for(lambda: self.standing_box_centre(session, reader, dog), "the dog to stand")
                beside = (on_dog[0] - CENTRE[0] - 40, on_dog[1])
                self.assertTrue(below_rect[0] <= beside[0] < below_rect[0] + below_rect[2]
                                and below_rect[1] <= beside[1] < below_rect[1] + below_rect[3],
                                f"{beside} is not on the window below at {below_rect}")
                session.xdotool("mousemove", "--sync", *on_dog, "click", 1, "sleep", 0.1,
                                "mousemove", "--sync", *beside, "click", 1)
                wait_for(lambda: below.presses() == 1, "the window below to get its press",
                         seen=below.presses)
                time.sleep(0.5)
                print(f"{window_manager}: the window below got {below.presses()} of 1 press beside the dog",
                      file=sys.stderr)
                self.assertEqual(below.presses(), 1)
                self.assertFalse(session.is_viewable(menu), "a click beside the dog opened the menu")
                output = nalvu.output()
                self.assertEqual((output.count("btn down"), output.count("btn up")), (1, 1), output)
                self.assertEqual(nalvu.terminate(), 0, nalvu.output())

    @staticmethod
    def standing_box_centre(session, reader, dog):
        """The desktop point at the middle of the standing dog's box, when
        the screen shows it there."""
        return standing_box(reader, reader.window_rect(dog), session.height - 150, CENTRE, GREEN)

    def test_a_flick_carries_the_dog(self):
        for window_manager in WINDOW_MANAGERS:
            with self.subTest(window_manager=window_manager):
                session, nalvu, dog = self.start(window_manager, MENU_CLOSED)
                x, y, _, _ = self.wait_resting(session, dog)
                px, py = x + CENTRE[0], y + CENTRE[1]
                session.xdotool("mousemove", "--sync", px, py)
                session.xdotool("mousedown", 1)
                # Each move is one step of 150 px or more, out of the window at once.
                for dx, dy in ((150, 0), (0, -150), (-300, -40)):
                    px, py = px + dx, py + dy
                    session.xdotool("mousemove", "--sync", px, py)
                    where = (px - CENTRE[0], py - CENTRE[1])
                    session.wait_geometry(dog, lambda g: g[:2] == where, f"the dog to follow the pointer to {where}")
                session.xdotool("mouseup", 1)
                landed = self.wait_resting(session, dog)
                self.assertEqual(landed[0], px - CENTRE[0], "it falls straight down from where it was let go")
                self.assertEqual(nalvu.terminate(), 0, nalvu.output())


if __name__ == "__main__":
    unittest.main()
