"""Several monitors for end-to-end tests: Debian's Xorg with the dummy video
driver, whose outputs DUMMY0 and DUMMY1 are real RandR outputs that SDL sees
as two displays (Xvfb's screens and RandR monitor splits are not). The X
server must run as root. Standard library only."""

import os
import shutil
import subprocess

from nalvu_e2e import XSession, wait_for

OUTPUTS = ("DUMMY0", "DUMMY1")
DUMMY_DRIVER = "/usr/lib/xorg/modules/drivers/dummy_drv.so"
# The largest screen the layouts may need; the dummy card's memory holds it.
VIRTUAL = (4000, 2200)

CONFIG = f"""Section "ServerFlags"
    Option "AutoAddDevices" "false"
    Option "AutoEnableDevices" "false"
    Option "DontVTSwitch" "true"
EndSection
Section "Device"
    Identifier "card"
    Driver "dummy"
    VideoRam 256000
EndSection
Section "Monitor"
    Identifier "monitor"
    HorizSync 5.0-1000.0
    VertRefresh 5.0-200.0
EndSection
Section "Screen"
    Identifier "screen"
    Device "card"
    Monitor "monitor"
    DefaultDepth 24
    SubSection "Display"
        Depth 24
        Virtual {VIRTUAL[0]} {VIRTUAL[1]}
    EndSubSection
EndSection
"""


def unavailable():
    """Why two dummy monitors cannot be had here, or None when they can."""
    if os.geteuid() != 0:
        return "Xorg's dummy driver needs root"
    if not shutil.which("Xorg") or not os.path.exists(DUMMY_DRIVER):
        return "xserver-xorg-core and xserver-xorg-video-dummy are not installed"
    return None


class Monitor:
    """One monitor: its size and its place on the desktop."""

    def __init__(self, width, height, x, y):
        self.width, self.height, self.x, self.y = width, height, x, y

    @property
    def rect(self):
        return (self.x, self.y, self.width, self.height)

    def holds(self, x, y):
        return self.x <= x < self.x + self.width and self.y <= y < self.y + self.height

    def __repr__(self):
        return f"{self.width}x{self.height}+{self.x}+{self.y}"


class MonitorSession(XSession):
    """An Xorg server with the dummy driver showing `monitors` (a list of
    Monitor, the first one primary), with the same helpers as XSession."""

    def __init__(self, monitors, compositor=False, window_manager=False):
        self.monitors = list(monitors)
        width, height = self.screen_size(self.monitors)
        super().__init__(width, height, compositor=compositor, window_manager=window_manager)

    def server_ready(self):
        self.set_monitors(self.monitors)

    @staticmethod
    def screen_size(monitors):
        return (max(m.x + m.width for m in monitors), max(m.y + m.height for m in monitors))

    def start_server(self):
        config = os.path.join(self.folder, "xorg.conf")
        with open(config, "w") as f:
            f.write(CONFIG)
        self.server_log = os.path.join(self.folder, "xorg.log")
        number = self.spawn_server(["Xorg", "-config", config, "-noreset", "-nolisten", "tcp", "-logfile",
                                    self.server_log])
        if not number:
            raise AssertionError(f"Xorg did not start; its log:\n{self.read_server_log()}")
        return f":{number}"

    def read_server_log(self):
        try:
            with open(self.server_log, "rb") as f:
                return f.read().decode("utf-8", "replace")[-3000:]
        except OSError:
            return "none"

    def xrandr(self, *args, check=True):
        result = subprocess.run(["xrandr", *map(str, args)], env=self.env, capture_output=True, text=True)
        if check and result.returncode != 0:
            raise AssertionError(f"xrandr {' '.join(map(str, args))} failed: {result.stderr.strip()}")
        return result.stdout

    def set_monitors(self, monitors):
        """Shows `monitors` (at most two; the first is primary), all in one
        RandR call: set one output at a time and the positions may not take.
        Outputs beyond the list are switched off."""
        self.monitors = list(monitors)
        args = []
        for output, m in zip(OUTPUTS, self.monitors):
            self.xrandr("--addmode", output, f"{m.width}x{m.height}", check=False)
            args += ["--output", output, "--mode", f"{m.width}x{m.height}", "--pos", f"{m.x}x{m.y}"]
            if m is self.monitors[0]:
                args.append("--primary")
        for output in OUTPUTS[len(self.monitors):]:
            args += ["--output", output, "--off"]
        self.width, self.height = self.screen_size(self.monitors)
        self.xrandr("--fb", f"{self.width}x{self.height}", *args)
        expected = sorted(m.rect for m in self.monitors)
        wait_for(lambda: self.active_monitors() == expected, f"the monitors {self.monitors}",
                 seen=self.active_monitors)

    def active_monitors(self):
        """(x, y, width, height) of every monitor RandR reports, sorted."""
        found = []
        for line in self.xrandr("--listactivemonitors", check=False).splitlines()[1:]:
            # " 0: +*DUMMY0 1280/339x720/190+0+0  DUMMY0"
            geometry = line.split()[2]
            size, x, y = geometry.split("+")
            w, h = (int(part.split("/")[0]) for part in size.split("x"))
            found.append((int(x), int(y), w, h))
        return sorted(found)

    def monitor_of(self, rect):
        """The monitor that wholly holds rect (x, y, w, h), or None."""
        x, y, w, h = rect
        for m in self.monitors:
            if m.holds(x, y) and m.holds(x + w - 1, y + h - 1):
                return m
        return None

    def describe_helpers(self):
        text = super().describe_helpers()
        if any(p.poll() is not None for p in self.procs[:1]):
            text += "; Xorg's log: " + self.read_server_log()
        return text
