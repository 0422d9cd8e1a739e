"""End to end: on X11 the program draws without a 3D driver. With the menu
open and a pass past the one that makes the tray icon, nothing of Mesa or
OpenGL (nor, with no tray on the screen, a toolkit) is mapped into the
process; SDL_RENDER_DRIVER=opengl in the environment still brings the OpenGL
renderer back; and both renderers put the same pixels on screen, for the
companion (with partly transparent pixels, with and without a compositing
manager) and for the settings window. Where a frame is partly transparent,
the two blend with a rounding of their own: they may differ by one step."""

import os
import re
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
from nalvu_e2e import Nalvu, XSession, png_rgba, resting_states, wait_for, write_skin  # noqa: E402

BINARY = os.environ.get("NALVU_BINARY", "nalvu")
MENU_OPEN = b"1\n0\n1\n0\n%s\n"  # on top, no sound, menu open at start
MENU_SIZE = (232, 350)
FRAME_W, FRAME_H = 60, 50
# Libraries of an OpenGL stack (Mesa's GLX and EGL, the vendor-neutral
# dispatch, the DRI drivers and the LLVM they use), matched case-sensitively
# so that GLib does not count.
THREE_D = re.compile(r"/(libGL\.|libGLX|libGLdispatch|libglapi|libEGL|libLLVM|libgallium)|_dri\.so|swrast|mesa")


def fixture_frame():
    """A frame with every kind of pixel the renderers must blend alike: an
    opaque body, a band whose alpha climbs from 1 to 255, a half-transparent
    corner, and fully transparent pixels around them."""
    def pixel(x, y):
        if 5 <= y < 45 and 10 <= x < 50:
            return (200, 90, 30, 255)
        if 45 <= y < 50:
            return (30, 120, 220, 1 + x * 254 // (FRAME_W - 1))
        if y < 5 and x < 20:
            return (250, 250, 250, 128)
        return (0, 0, 0, 0)
    return png_rgba(FRAME_W, FRAME_H, pixel)


def mapped_3d(pid):
    with open(f"/proc/{pid}/maps") as maps:
        return sorted({line.split()[-1] for line in maps if THREE_D.search(line)})


def mapped(pid, name):
    with open(f"/proc/{pid}/maps") as maps:
        return any(name in line for line in maps)


def pixels(session, shot, rect):
    """The raw RGB bytes of rect (x, y, w, h) of a screenshot."""
    x, y, w, h = rect
    return subprocess.run(["convert", shot, "-crop", f"{w}x{h}+{x}+{y}", "+repage", "-depth", "8", "rgb:-"],
                          capture_output=True, check=True).stdout


class RendererTest(unittest.TestCase):
    def start(self, compositor, skin=b"Tavallinen", folder=None, extra_env=None):
        # Tall enough that the companion lands below the centred menu.
        session = XSession(height=900, compositor=compositor)
        self.addCleanup(session.close)
        nalvu = Nalvu(session, BINARY, settings=MENU_OPEN % skin, folder=folder, extra_env=extra_env)
        self.addCleanup(nalvu.close)
        return session, nalvu

    def wait_shown(self, session, nalvu, frame_size):
        """Waits until the companion rests on the ground and the menu is shown;
        returns both windows' geometries."""
        dog = nalvu.find_window("Nalvu")
        menu = nalvu.find_window("Nalvun asetukset")
        ground = session.height - 150

        def resting():
            first = session.geometry(dog)
            time.sleep(0.2)
            second = session.geometry(dog)
            ok = first == second and second and second[2:] == frame_size and second[1] >= ground
            return second if ok else None
        dog_rect = wait_for(resting, "the companion to rest on the ground", seen=lambda: session.geometry(dog))
        menu_rect = session.wait_geometry(menu, lambda g: g[2:] == MENU_SIZE, "the menu's size")
        return dog_rect, menu_rect

    def test_menu_and_tray_without_a_3d_driver(self):
        if not os.environ.get("DBUS_SESSION_BUS_ADDRESS"):
            self.skipTest("needs a D-Bus session for the tray: run under dbus-run-session")
        session, nalvu = self.start(compositor=True)
        self.wait_shown(session, nalvu, (120, 112))
        time.sleep(0.5)  # a few passes with both windows drawn
        pid = nalvu.proc.pid
        self.assertFalse(mapped(pid, "libgtk-3"), "with no tray on the screen no toolkit should be loaded")
        self.assertEqual(mapped_3d(pid), [], "no part of an OpenGL stack should be mapped")
        self.assertEqual(nalvu.terminate(), 0, nalvu.output())

    def test_the_environment_chooses_and_both_renderers_draw_alike(self):
        for compositor in (True, False):
            with self.subTest(compositor=compositor):
                drawn = {}
                for renderer in ("default", "opengl"):
                    folder = tempfile.mkdtemp(prefix="nalvu-e2e-")
                    write_skin(folder, "Testi", resting_states(), fixture_frame())
                    env = {"SDL_RENDER_DRIVER": renderer} if renderer != "default" else None
                    session, nalvu = self.start(compositor, skin=b"Testi", folder=folder, extra_env=env)
                    dog, menu = self.wait_shown(session, nalvu, (FRAME_W, FRAME_H))
                    shot = session.screenshot(os.path.join(nalvu.folder, "shot.png"))
                    drawn[renderer] = (dog, pixels(session, shot, dog), pixels(session, shot, menu))
                    gl = mapped_3d(nalvu.proc.pid)
                    if renderer == "opengl":
                        self.assertTrue(any("libGL" in path for path in gl), "SDL_RENDER_DRIVER=opengl should win")
                    else:
                        self.assertEqual(gl, [])
                    self.assertEqual(nalvu.terminate(), 0, nalvu.output())

                ours, theirs = drawn["default"], drawn["opengl"]
                self.assertEqual(ours[0], theirs[0], "the companion should rest at the same place")
                steps = max(abs(a - b) for a, b in zip(ours[1], theirs[1]))
                self.assertLessEqual(steps, 1, "the companion's pixels should be the same but for rounding")
                self.assertEqual(ours[2], theirs[2], "the menu's pixels should be the same")


if __name__ == "__main__":
    unittest.main()
