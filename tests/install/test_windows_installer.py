"""The Windows installer (scripts/build-windows) as a user and a package
manager meet it, under Wine in one prefix on a private X server: a silent
install puts Nalvu into the user's own programs folder with a Start-menu
shortcut and an Apps & features entry, and programs that carry their icon,
version and manifest; an install over a running Nalvu asks it to quit first;
the installed Nalvu shows the dog, ends with status 0 on `nalvu --quit` and
on a polite close (taskkill without /F); a silent uninstall while it runs
ends it and leaves nothing but the user's settings. How long the silent
install and uninstall and each quit take is printed, not asserted."""

import getpass
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "support"))
from nalvu_e2e import XSession, wait_for  # noqa: E402
from test_windows_zip import DOG_SIZE, SETTINGS, wine_env  # noqa: E402

SETUP = os.environ.get("NALVU_WINDOWS_SETUP", "")
VERSION = os.environ.get("NALVU_VERSION", "")
UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\Nalvu"
RUN_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Run"
PROGRAM_FILES = ["nalvu.exe", "nalvu-skin.exe", "SDL3.dll", "SDL3_ttf.dll", "SDL3_image.dll", "README.txt",
                 "uninstall.exe", os.path.join("licences", "Nalvu.txt")]


def timing(what, seconds):
    print(f"[timing] {what}: {seconds:.1f} s", flush=True)


class WindowsInstallerTest(unittest.TestCase):
    def setUp(self):
        if not SETUP or not os.path.isfile(SETUP):
            self.skipTest("set NALVU_WINDOWS_SETUP to the installer scripts/build-windows made")
        self.folder = tempfile.mkdtemp(prefix="nalvu-setup-")
        self.addCleanup(shutil.rmtree, self.folder, True)
        # A window manager, as every Windows desktop has: without one, Wine
        # waits two seconds for each window to be withdrawn as it goes.
        self.session = XSession(window_manager=True)
        self.addCleanup(self.session.close)
        self.env = wine_env(self.session, self.folder)
        self.prefix = self.env["WINEPREFIX"]
        self.addCleanup(subprocess.run, ["wineserver", "-k"], env=self.env, capture_output=True)
        user = os.path.join(self.prefix, "drive_c", "users", getpass.getuser())
        self.installed = os.path.join(user, "AppData", "Local", "Programs", "Nalvu")
        self.shortcut = os.path.join(user, "AppData", "Roaming", "Microsoft", "Windows", "Start Menu", "Programs",
                                     "Nalvu.lnk")
        self.storage = os.path.join(user, "AppData", "Roaming", "Kivikorento", "Nalvu")
        os.makedirs(self.storage, exist_ok=True)
        with open(os.path.join(self.storage, "mem.nvk"), "wb") as f:
            f.write(SETTINGS)
        # The user's own files, which no install or uninstall may touch.
        self.users_files = self.listing(self.storage)
        self.log = open(os.path.join(self.folder, "wine.log"), "w+b")
        self.addCleanup(self.log.close)
        self.running = []
        self.addCleanup(self.stop_all)

    def stop_all(self):
        for proc in self.running:
            if proc.poll() is None:
                proc.kill()
                proc.wait()

    def output(self):
        self.log.flush()
        self.log.seek(0)
        return self.log.read().decode("utf-8", "replace")

    def wine(self, *args, cwd=None, timeout=120):
        return subprocess.run(["wine", *args], cwd=cwd or self.folder, env=self.env, capture_output=True,
                              timeout=timeout)

    def reg_query(self, key, value=None):
        args = ["reg", "query", key] + (["/v", value] if value else [])
        result = self.wine(*args)
        return result.stdout.decode("utf-8", "replace") if result.returncode == 0 else None

    def dog_window(self):
        found = [self.session.geometry(w) for w in self.session.windows("Nalvu")]
        return next((g for g in found if g and g[2:] == DOG_SIZE), None)

    def start_installed(self):
        """Starts the installed Nalvu as its shortcut does (in its own
        folder) and waits for its dog."""
        proc = subprocess.Popen(["wine", os.path.join(self.installed, "nalvu.exe")], cwd=self.installed,
                                env=self.env, stdout=self.log, stderr=subprocess.STDOUT)
        self.running.append(proc)
        try:
            wait_for(self.dog_window, "the installed Nalvu's dog", timeout=60, seen=self.session.describe_windows)
        except AssertionError as e:
            raise AssertionError(f"{e}; output:\n{self.output()}") from None
        self.assertIsNone(proc.poll(), self.output())
        return proc

    def assert_ended(self, proc, what, started):
        try:
            status = proc.wait(30)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"Nalvu still runs after {what}; output:\n{self.output()}") from None
        timing(f"Nalvu ended after {what}", time.monotonic() - started)
        self.assertEqual(status, 0, f"{what}: {self.output()}")
        wait_for(lambda: not self.session.windows("Nalvu"), f"the dog to go after {what}", timeout=30,
                 seen=self.session.describe_windows)
        self.assertEqual(self.settings(), SETTINGS, f"{what} changed the settings")

    @staticmethod
    def listing(folder):
        return sorted(os.path.relpath(os.path.join(base, name), folder)
                      for base, folders, files in os.walk(folder) for name in folders + files)

    def settings(self):
        with open(os.path.join(self.storage, "mem.nvk"), "rb") as f:
            return f.read()

    def install(self, *options):
        started = time.monotonic()
        result = self.wine(SETUP, "/S", *options)
        timing(f"silent install {' '.join(options)}".strip(), time.monotonic() - started)
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)

    def assert_resources(self, program):
        path = os.path.join(self.installed, program)
        listed = subprocess.run(["wrestool", "-l", path], capture_output=True, text=True, check=True).stdout
        for kind in ("type=14", "type=16", "type=24"):  # group icon, version, manifest
            self.assertIn(kind, listed, f"{program}: {listed}")
        # The icon group's directory: a 6-byte head with the count, then 14
        # bytes for each picture, whose first byte is its width (0 for 256).
        group = subprocess.run(["wrestool", "-x", "--raw", "-t14", path], capture_output=True, check=True).stdout
        count = struct.unpack_from("<H", group, 4)[0]
        widths = {group[6 + 14 * i] or 256 for i in range(count)}
        self.assertTrue({16, 32, 48, 256} <= widths, f"{program}'s icon sizes: {sorted(widths)}")
        version = subprocess.run(["wrestool", "-x", "--raw", "-t16", path], capture_output=True, check=True).stdout
        for text in ("Kivikorento", "Nalvu", VERSION):
            self.assertIn(text.encode("utf-16-le"), version, f"{program}'s version information lacks {text}")
        manifest = subprocess.run(["wrestool", "-x", "--raw", "-t24", path], capture_output=True, check=True).stdout
        for text in (b'level="asInvoker"', b"PerMonitorV2", b"<ws2019:activeCodePage>UTF-8", b"8e0f7a12"):
            self.assertIn(text, manifest, f"{program}'s manifest")

    def test_install_run_quit_and_uninstall(self):
        self.install()
        for name in PROGRAM_FILES:
            self.assertTrue(os.path.isfile(os.path.join(self.installed, name)), name)
        self.assertTrue(os.path.isfile(self.shortcut), "no Start-menu shortcut")
        with open(self.shortcut, "rb") as f:
            link = f.read()
        self.assertTrue(b"nalvu.exe" in link.lower() or "nalvu.exe".encode("utf-16-le") in link.lower(),
                        "the shortcut does not start nalvu.exe")
        entry = self.reg_query(UNINSTALL_KEY)
        self.assertIsNotNone(entry, "no Apps & features entry")
        for line in ("DisplayName", "Nalvu", "DisplayVersion", VERSION, "Publisher", "Kivikorento", "DisplayIcon",
                     "UninstallString", "QuietUninstallString", "uninstall.exe\" /S"):
            self.assertIn(line, entry)
        self.assertIsNone(self.reg_query(RUN_KEY, "Nalvu"), "starting at login is off unless ticked")
        for program in ("nalvu.exe", "nalvu-skin.exe"):
            self.assert_resources(program)

        # An install over a running Nalvu asks it to quit first; ticked, it
        # starts Nalvu at login as Nalvu's own switch does.
        first = self.start_installed()
        started = time.monotonic()
        self.install("/AUTOSTART")
        self.assert_ended(first, "an install over it", started)
        run = self.reg_query(RUN_KEY, "Nalvu")
        self.assertIsNotNone(run, "no login entry though it was asked for")
        self.assertIn("nalvu.exe", run.lower())

        # What starting a command under Wine costs by itself, for the timings
        # below; and the help, printed where it was asked for.
        started = time.monotonic()
        shown = self.wine(os.path.join(self.installed, "nalvu.exe"), "--help")
        timing("wine nalvu.exe --help (Wine's own start)", time.monotonic() - started)
        self.assertEqual(shown.returncode, 0)
        self.assertIn(b"--quit", shown.stdout)

        # nalvu --quit, typed in a console.
        second = self.start_installed()
        started = time.monotonic()
        asked = self.wine(os.path.join(self.installed, "nalvu.exe"), "--quit")
        self.assertEqual(asked.returncode, 0, asked.stdout + asked.stderr)
        self.assertIn(b"Nalvu has quit", asked.stdout)
        self.assert_ended(second, "nalvu --quit", started)
        again = self.wine(os.path.join(self.installed, "nalvu.exe"), "--quit")
        self.assertEqual((again.returncode, again.stdout.strip()), (0, b"Nalvu is not running"))

        # A polite close, as Windows and installers ask first.
        third = self.start_installed()
        started = time.monotonic()
        self.wine("taskkill", "/IM", "nalvu.exe")
        self.assert_ended(third, "taskkill without /F", started)

        # A silent uninstall while it runs. NSIS's uninstaller runs a copy of
        # itself, so it returns before its work is done.
        fourth = self.start_installed()
        started = time.monotonic()
        result = self.wine(os.path.join(self.installed, "uninstall.exe"), "/S")
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        wait_for(lambda: not os.path.exists(self.installed), "the program folder to go", timeout=60,
                 seen=lambda: str(os.listdir(self.installed)))
        timing("silent uninstall", time.monotonic() - started)
        self.assert_ended(fourth, "the uninstall", started)
        self.assertFalse(os.path.exists(self.shortcut), "the shortcut is left behind")
        self.assertIsNone(self.reg_query(UNINSTALL_KEY), "the Apps & features entry is left behind")
        self.assertIsNone(self.reg_query(RUN_KEY, "Nalvu"), "the login entry is left behind")
        self.assertEqual(self.listing(self.storage), self.users_files, "the user's settings and skins stay as they were")


if __name__ == "__main__":
    unittest.main()
