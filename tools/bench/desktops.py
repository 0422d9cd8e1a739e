"""What Nalvu costs a Wayland desktop: the CPU of the compositor and of its
XWayland, with no Nalvu, with Nalvu idle (menu closed) and with the menu
open, on weston, mutter and kwin, each nested in a private Xvfb.

    usage: python3 tools/bench/desktops.py BINARY... [--seconds N] [--kinds weston,mutter,kwin]
                                           [--max-others P]

Prints one line per compositor and case: % of one core (utime + stime over
the window) of the compositor, XWayland and Nalvu, of the outer Xvfb that
shows the nested compositor's output (not part of a real desktop), what the rest of the
machine spent meanwhile ("others"), and the load average at the start and
end of the window. The machine may be shared: each window waits (up to 45 s)
until the others spend at most --max-others % of a core, and a window in
which they spent more is measured once more. With several binaries (say, a
build before and after a change) their rows come next to each other, each
case measured on a fresh desktop for each binary in turn, so that they share
the machine's load as far as possible.
Run it inside a D-Bus session (dbus-run-session), as the tray wants one."""

import argparse
import os
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tests", "support"))
from nalvu_desktops import KINDS, Desktop, cpu_ticks  # noqa: E402
from nalvu_e2e import Nalvu  # noqa: E402

HZ = os.sysconf("SC_CLK_TCK")
IDLE = b"1\n0\n0\n0\nTavallinen\n"  # on top, no sound, menu closed
MENU = b"1\n0\n1\n0\nTavallinen\n"  # the same with the menu open at start
WARM_UP = 5.0  # the dog falls and lands; the menu is drawn once


def load():
    with open("/proc/loadavg") as f:
        return float(f.read().split()[0])


def busy_ticks():
    """CPU time spent by the whole machine (all cores), in clock ticks."""
    with open("/proc/stat") as f:
        fields = [int(v) for v in f.readline().split()[1:]]
    return sum(fields) - fields[3] - fields[4]  # all but idle and iowait


def measure(pids, seconds):
    """% of one core of each pid over `seconds`; also what the rest of the
    machine spent ("others", which the load average alone cannot tell apart
    from the measured processes) and the load before and after."""
    before = load()
    start = {name: cpu_ticks(pid) for name, pid in pids.items()}
    busy = busy_ticks()
    t0 = time.monotonic()
    time.sleep(seconds)
    elapsed = time.monotonic() - t0
    cpu = {name: 100.0 * (cpu_ticks(pid) - start[name]) / HZ / elapsed for name, pid in pids.items()}
    cpu["others"] = 100.0 * (busy_ticks() - busy) / HZ / elapsed - sum(cpu.values())
    return cpu, before, load()


def others_now(pids, seconds=2.0):
    cpu, _, _ = measure(pids, seconds)
    return cpu["others"]


def settle(pids, max_others):
    """Waits (up to 45 s) until the rest of the machine is quiet."""
    deadline = time.monotonic() + 45
    while others_now(pids) > max_others and time.monotonic() < deadline:
        time.sleep(3)


def case(desktop, binary, settings, seconds, max_others, extra_env):
    nalvu = None
    try:
        pids = {"compositor": desktop.compositor_pid, "xwayland": desktop.xwayland_pid,
                "xvfb": desktop.outer.procs[0].pid}
        if settings is not None:
            nalvu = Nalvu(desktop, binary, settings=settings, extra_env=extra_env)
            pids["nalvu"] = nalvu.proc.pid
        time.sleep(WARM_UP)
        for attempt in range(2):
            settle(pids, max_others)
            cpu, before, after = measure(pids, seconds)
            if cpu["others"] <= max_others:
                break
        if nalvu and nalvu.proc.poll() is not None:
            raise AssertionError(f"nalvu ended early:\n{nalvu.output()}")
        return cpu, before, after
    finally:
        if nalvu:
            nalvu.terminate()
            nalvu.close()


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("binaries", nargs="+")
    parser.add_argument("--seconds", type=float, default=20)
    parser.add_argument("--kinds", default=",".join(KINDS))
    parser.add_argument("--max-others", type=float, default=30.0)
    args = parser.parse_args()
    extra_env = {k: os.environ[k] for k in ("SDL_RENDER_DRIVER", "SDL_FRAMEBUFFER_ACCELERATION") if k in os.environ}
    names = [os.path.basename(b) for b in args.binaries]
    print(f"{args.seconds:.0f}s windows, {os.cpu_count()} cores, renderer env {extra_env or 'default'}")
    print(f"{'desktop':8} {'case':6} {'binary':16} {'compositor %':>12} {'XWayland %':>10} {'Nalvu %':>8} "
          f"{'Xvfb %':>7} {'others %':>9}   load 1-min start/end")
    for kind in args.kinds.split(","):
        for name, settings in (("none", None), ("idle", IDLE), ("menu", MENU)):
            for binary, label in zip(args.binaries, names):
                if settings is None and label != names[0]:
                    continue  # without Nalvu the binary does not matter
                # A fresh compositor for every case: nothing left over from the last.
                desktop = Desktop(kind)
                try:
                    cpu, before, after = case(desktop, os.path.abspath(binary), settings, args.seconds,
                                              args.max_others, extra_env)
                finally:
                    desktop.close()
                nalvu = f"{cpu['nalvu']:8.1f}" if "nalvu" in cpu else f"{'-':>8}"
                shown = "-" if settings is None else label
                print(f"{kind:8} {name:6} {shown:16} {cpu['compositor']:12.1f} {cpu['xwayland']:10.1f} {nalvu} "
                      f"{cpu['xvfb']:7.1f} {cpu['others']:9.1f}   {before:.2f} / {after:.2f}", flush=True)


if __name__ == "__main__":
    main()
