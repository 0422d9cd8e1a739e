"""What the settings menu's skin list costs with many skins installed: Nalvu
started with N empty skin folders beside it (20,000 by default) and its menu
open, then the skin list opened and scrolled from the top to the end with the
mouse wheel, on a private Xvfb.

    usage: python3 tools/bench/skin_list.py BINARY [--skins N] [--layout-tool PATH] [--shot OUT.png]

Prints the resident set (VmRSS) before the list opens and once it has been
scrolled through, the peak resident set of the whole run (VmHWM), and how
long the list took to open (press to the pop-up on screen). --shot keeps a
screenshot of the open list, scrolled to the middle."""

import argparse
import json
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tests", "support"))
from nalvu_e2e import Nalvu, XSession, count_different, wait_for  # noqa: E402

MENU_OPEN = b"1\n0\n1\n0\nTavallinen\n"  # on top, no sound, menu open at start
WHEEL_ROWS = 3
ROW = 20


def status_kb(pid, field):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith(field + ":"):
                return int(line.split()[1])
    return 0


def mb(kb):
    return f"{kb / 1024:.1f} MB"


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binary")
    parser.add_argument("--skins", type=int, default=20000)
    parser.add_argument("--layout-tool", default=os.environ.get("NALVU_MENU_LAYOUT", "nalvu_menu_layout"))
    parser.add_argument("--shot")
    args = parser.parse_args()
    layout = json.loads(subprocess.run([args.layout_tool], check=True, capture_output=True, text=True).stdout)
    lx, ly, lw, lh = layout["skin_list"]
    list_point = (lx + lw // 2, ly + lh // 2)
    popup_middle = ly + lh + 100

    session = XSession(compositor=False, window_manager=False)
    nalvu = None
    try:
        folder = os.path.join(session.folder, "program")
        for i in range(1, args.skins + 1):
            os.makedirs(os.path.join(folder, "skin", f"Koira{i:05d}"))
        nalvu = Nalvu(session, args.binary, settings=MENU_OPEN, folder=folder)
        menu = nalvu.find_window("Nalvun asetukset")
        mx, my, mw, mh = session.wait_geometry(menu, lambda g: g[2:] == (layout["width"], layout["height"]))
        time.sleep(2)  # the dog falls and lands; the menu is shown
        closed_kb = status_kb(nalvu.pid, "VmRSS")

        shots = os.path.join(session.folder, "shots")
        os.makedirs(shots)
        before = session.screenshot(os.path.join(shots, "before.png"))
        popup_rect = (mx + lx, my + ly + lh, lw, 200)
        started = time.monotonic()
        session.click(mx + list_point[0], my + list_point[1])

        def popup_shown():
            shot = session.screenshot(os.path.join(shots, "open.png"))
            return count_different(shot, before, popup_rect) > 1000
        wait_for(popup_shown, "the skin list to open", timeout=120, interval=0.2)
        open_s = time.monotonic() - started
        open_kb = status_kb(nalvu.pid, "VmRSS")

        # Through the whole list with the wheel, then half way back up.
        session.xdotool("mousemove", "--sync", mx + list_point[0], my + popup_middle)
        notches = (args.skins + 3) * ROW // (WHEEL_ROWS * ROW) + 1
        session.xdotool("click", "--repeat", notches, "--delay", 1, 5)
        session.xdotool("click", "--repeat", notches // 2, "--delay", 1, 4)
        time.sleep(1)
        if args.shot:
            session.screenshot(args.shot)
        scrolled_kb = status_kb(nalvu.pid, "VmRSS")
        peak_kb = status_kb(nalvu.pid, "VmHWM")
        print(f"skin list with {args.skins} skins: RSS {mb(closed_kb)} with the menu open, {mb(open_kb)} with the"
              f" list open, {mb(scrolled_kb)} after {notches} notches of the wheel to the end and half way back;"
              f" peak RSS {mb(peak_kb)} (target <= 100 MB); the list opened in {open_s:.2f} s")
    finally:
        if nalvu:
            nalvu.close()
        session.close()


if __name__ == "__main__":
    main()
