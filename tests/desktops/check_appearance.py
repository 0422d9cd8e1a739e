"""Starts the real binary many times on freshly started Wayland desktops
(weston, mutter, kwin through XWayland, each nested in a private Xvfb) and
checks that the dog appears on the compositor's output every time and lands
on the ground line where it asked to be.

    usage: check_appearance.py BINARY [--starts N] [--desktops weston,mutter,kwin]

Prints, for every start, when its window was mapped (seconds after exec) and
when the compositor first showed the dog (seconds after the map; screenshots
are taken as fast as ImageMagick allows, about ten a second, so these are
upper bounds). Exits 1 when a start never showed the dog within 10 s or did not
land where it asked to. How many starts showed it within 2 s of the map is
reported, not enforced: a loaded machine can delay any picture."""

import argparse
import os
import shutil
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
from nalvu_desktops import KINDS, Desktop, missing_programs  # noqa: E402
from nalvu_e2e import Nalvu, blob_frame, count_colour, resting_states, write_skin  # noqa: E402

FRAME_W, FRAME_H = 60, 50
RED = (220, 30, 40)
BOX = (10, 8, 40, 34)
SETTINGS = b"1\n0\n0\n0\nTesti\n"
GIVE_UP = 10.0
TARGET = 2.0


def one_start(kind, binary):
    """(map time, seconds from map to shown or None, landed where asked)."""
    desktop = Desktop(kind)
    folder = tempfile.mkdtemp(prefix="nalvu-appear-")
    nalvu = None
    try:
        write_skin(folder, "Testi", resting_states(), blob_frame(FRAME_W, FRAME_H, RED, BOX))
        started = time.monotonic()
        nalvu = Nalvu(desktop, binary, settings=SETTINGS, folder=folder)

        window = desktop.companion_window(nalvu, (FRAME_W, FRAME_H))
        mapped_at = time.monotonic()
        # Uncompressed: a PNG of a compositor's gradient takes ImageMagick
        # two seconds to write, which would be all these times measured.
        shot = os.path.join(folder, "shot.bmp")
        shown_after = None
        while time.monotonic() - mapped_at < GIVE_UP:
            taken = time.monotonic()
            desktop.outer.screenshot(shot)
            geometry = desktop.geometry(window)
            # The dog falls straight down, and has moved on between the
            # screenshot and the geometry read after it: look for the whole
            # box anywhere in the column it falls through.
            if geometry and count_colour(shot, (geometry[0] + BOX[0], 0, BOX[2], desktop.height),
                                         RED) >= BOX[2] * BOX[3]:
                shown_after = taken - mapped_at
                break
        ground = (desktop.width // 2, desktop.height - 150)

        landed = desktop.wait_still(window, lambda g: g[1] >= ground[1], "the dog to land")
        return mapped_at - started, shown_after, landed[:2] == ground
    finally:
        if nalvu:
            nalvu.terminate()
            nalvu.close()
        desktop.close()
        shutil.rmtree(folder, ignore_errors=True)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--starts", type=int, default=20)
    parser.add_argument("--desktops", default=",".join(KINDS))
    args = parser.parse_args()
    binary = os.path.abspath(args.binary)
    failed = False
    for kind in args.desktops.split(","):
        missing = missing_programs(kind)
        if missing:
            print(f"{kind}: not installed (missing {', '.join(missing)}), skipped")
            continue
        times = []
        for start in range(args.starts):
            mapped, shown, landed = one_start(kind, binary)
            times.append(shown)
            shown_text = f"{shown:.2f} s after the map" if shown is not None else f"NOT within {GIVE_UP:.0f} s"
            print(f"{kind} start {start + 1:2}: mapped {mapped:.2f} s after exec, shown {shown_text}"
                  f"{'' if landed else ', did NOT land where it asked'}", flush=True)
            failed = failed or shown is None or not landed
        seen = [t for t in times if t is not None]
        print(f"{kind}: shown in {len(seen)} of {len(times)} starts, {sum(t <= TARGET for t in seen)} within "
              f"{TARGET:.0f} s of the map; slowest {max(seen):.2f} s" if seen else f"{kind}: never shown", flush=True)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
