"""End to end on two monitors of different sizes (Xorg's dummy driver, two
RandR outputs): the dog starts on the primary monitor, lands on its ground
line and walks only as far as its right edge; dropped on the other monitor it
lives there; a monitor that moves, changes size or is switched off brings it
onto the ground line of one that remains. Skipped where Xorg cannot run (not
root)."""

import os
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
from nalvu_e2e import Nalvu, blob_frame, wait_for, write_skin  # noqa: E402
from nalvu_monitors import Monitor, MonitorSession, unavailable  # noqa: E402

BINARY = os.environ.get("NALVU_BINARY", "nalvu")
FRAME_W, FRAME_H = 60, 50
BOX = (10, 8, 40, 34)  # the opaque part of every frame
CENTRE = (BOX[0] + BOX[2] // 2, BOX[1] + BOX[3] // 2)
SETTINGS = b"1\n0\n0\n0\nTesti\n"  # on top, no sound, menu closed, skin Testi
SAMPLES = 30
# The primary monitor first.
LAYOUTS = {
    "1280x720 left of 1920x1080": [Monitor(1280, 720, 0, 0), Monitor(1920, 1080, 1280, 0)],
    "1920x1080 left of 1280x720": [Monitor(1920, 1080, 0, 0), Monitor(1280, 720, 1920, 0)],
}


def walking_skin():
    """A skin whose dog, once landed, walks right until it stands at the
    right edge of the display it lives on."""
    folder = tempfile.mkdtemp(prefix="nalvu-e2e-")
    base = {"count": 2, "interval": 100, "x": 0, "y": 0}
    states = [dict(base, name="stay", img_name="paikka", x=8), dict(base, name="flop", img_name="platsahtaa", x=8),
              dict(base, name="hang", img_name="roikkuu"), dict(base, name="drop", img_name="putoo", y=10)]
    write_skin(folder, "Testi", states, blob_frame(FRAME_W, FRAME_H, (200, 120, 30), BOX))
    return folder


def standing_at_right_edge(monitor, geometry):
    """Whether the dog stands at the right edge of `monitor` on its ground
    line (a fall lands within one step of 10 px below it)."""
    if not geometry:
        return False
    x, y, _, _ = geometry
    ground = monitor.y + monitor.height - 150
    return x == monitor.x + monitor.width - FRAME_W - 2 and ground <= y < ground + 10


@unittest.skipIf(unavailable(), unavailable())
class TwoMonitorsTest(unittest.TestCase):
    def wait_standing(self, session, dog, monitor, what):
        return wait_for(lambda: (lambda g: g if standing_at_right_edge(monitor, g) else None)(session.geometry(dog)),
                        what, seen=lambda: session.geometry(dog))

    def samples_on(self, session, dog, monitor):
        """How many of SAMPLES looks at the dog find it wholly on `monitor`,
        standing on its ground line."""
        found = 0
        for _ in range(SAMPLES):
            g = session.geometry(dog)
            if standing_at_right_edge(monitor, g) and session.monitor_of(g) is monitor:
                found += 1
            time.sleep(0.05)
        return found

    def test_layouts(self):
        for name, monitors in LAYOUTS.items():
            with self.subTest(layout=name):
                session = MonitorSession(monitors)
                self.addCleanup(session.close)
                nalvu = Nalvu(session, BINARY, settings=SETTINGS, folder=walking_skin())
                self.addCleanup(nalvu.close)
                dog = nalvu.find_window("Nalvu")
                primary, other = monitors

                # It lives on the primary monitor and walks to its right edge, no further.
                self.wait_standing(session, dog, primary, "the dog to stand at the primary monitor's right edge")
                found = self.samples_on(session, dog, primary)
                print(f"{name}: {found} of {SAMPLES} samples on the primary monitor's ground", file=sys.stderr)
                self.assertEqual(found, SAMPLES)

                # Carried onto the other monitor and let go, it lives there.
                x, y, _, _ = session.geometry(dog)
                session.xdotool("mousemove", "--sync", x + CENTRE[0], y + CENTRE[1])
                session.xdotool("mousedown", 1)
                px, py = other.x + other.width // 3, other.y + other.height // 3
                session.xdotool("mousemove", "--sync", px, py)
                where = (px - CENTRE[0], py - CENTRE[1])
                session.wait_geometry(dog, lambda g: g[:2] == where,
                                      "the dog to follow the pointer onto the other monitor")
                releases = nalvu.output().count("btn up")
                session.xdotool("mouseup", 1)
                # The dog is let go where the pointer is when Nalvu takes the
                # release: the pointer leaves only after that.
                wait_for(lambda: nalvu.output().count("btn up") > releases, "Nalvu to take the release",
                         seen=nalvu.output)
                session.xdotool("mousemove", "--sync", primary.x + 5, primary.y + 5)
                self.wait_standing(session, dog, other, "the dog to stand at the other monitor's right edge")
                found = self.samples_on(session, dog, other)
                print(f"{name}: {found} of {SAMPLES} samples on the other monitor's ground", file=sys.stderr)
                self.assertEqual(found, SAMPLES)

                # The monitors change under it: it stands on the ground line
                # of the one it lives on (or the one left) at its right edge.
                for change, shown, home in self.changes(monitors):
                    session.set_monitors(shown)
                    samples = [session.geometry(dog)[:2]]
                    for _ in range(8):
                        time.sleep(0.1)
                        samples.append(session.geometry(dog)[:2])
                    print(f"{name}, {change}: the dog at {samples} in the first 0.8 s", file=sys.stderr)
                    self.wait_standing(session, dog, home, f"the dog to stand on {home} after {change}")
                    self.assertIs(session.monitor_of(session.geometry(dog)), home)

                self.assertEqual(nalvu.terminate(), 0, nalvu.output())

    @staticmethod
    def changes(monitors):
        """(what, the monitors shown after it, where the dog then lives), in
        turn, from `monitors` with the dog on the second."""
        primary, other = monitors
        moved = Monitor(other.width, other.height, other.x, 200)
        smaller = Monitor(1024, 768, 0, 0)
        return [("the other monitor moved down 200 px", [primary, moved], moved),
                ("the other monitor switched off", [primary], primary),
                ("the primary monitor made smaller", [smaller], smaller)]


if __name__ == "__main__":
    unittest.main()
