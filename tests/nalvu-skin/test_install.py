"""nalvu-skin install, remove and list as a user runs them: skins go into the
user's own skin folder (under XDG_DATA_HOME), from a folder or a .zip; an
archive with an entry that leads outside, a link, too much data or no zip
at all, and a skin with errors, leave nothing behind; one install or remove
runs at a time. Needs NALVU_SKIN."""

import fcntl
import os
import shutil
import select
import subprocess
import tempfile
import unittest
import zipfile

TOOL = os.environ.get("NALVU_SKIN", "nalvu-skin")
LOCK = "nalvu-skin.lock"
DEFINITION = "name=stay\nimg_name=a\ncount=1\ninterval=100\nx=0\ny=0\n"


class InstallTest(unittest.TestCase):
    def setUp(self):
        self.top = tempfile.mkdtemp(prefix="nalvu-skin-install-")
        self.addCleanup(shutil.rmtree, self.top, True)
        # The kit beside its own program folder, whose "skin" it lists.
        self.program = os.path.join(self.top, "program")
        os.makedirs(os.path.join(self.program, "skin"))
        self.tool = os.path.join(self.program, "nalvu-skin")
        shutil.copy2(TOOL, self.tool)
        self.data = os.path.join(self.top, "data")
        self.user_folder = os.path.join(self.data, "Kivikorento", "Nalvu")
        self.user = os.path.join(self.user_folder, "skin")
        self.cwd = os.path.join(self.top, "work")
        os.makedirs(self.cwd)
        result = self.run_tool("export", "Chibi", "Nappi")
        self.assertEqual(result.returncode, 0, result.stderr)

    def run_tool(self, *args):
        return subprocess.run([self.tool, *args], cwd=self.cwd, capture_output=True, text=True, timeout=300,
                              env=dict(os.environ, XDG_DATA_HOME=self.data))

    def zip_skin(self, name, folder="", extra=None):
        """Nappi (exported Chibi) packed as `name`, under `folder` in it;
        extra(zf) may add entries."""
        path = os.path.join(self.cwd, name)
        with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as zf:
            for root, _, files in os.walk(os.path.join(self.cwd, "Nappi")):
                for file in files:
                    full = os.path.join(root, file)
                    zf.write(full, os.path.join(folder, os.path.relpath(full, self.cwd)))
            zf.write(os.path.join(self.cwd, "Nappi.nvk"), os.path.join(folder, "Nappi.nvk"))
            if extra:
                extra(zf)
        return path

    def installed(self):
        """What the user's skin folder and the folder around it hold, besides
        mem.nvk and the kit's lock."""
        found = []
        for root, dirs, files in os.walk(self.user_folder):
            found += [os.path.relpath(os.path.join(root, n), self.user_folder) for n in dirs + files]
        return sorted(f for f in found if f != LOCK)

    def test_zip_installs_once_and_again_with_force(self):
        for archive, folder in (("Nappi.zip", ""), ("Nappi-1.0.ZIP", "Nappi-1.0")):
            result = self.run_tool("install", self.zip_skin(archive, folder))
            self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
            self.assertIn("installed Nappi", result.stdout)
            self.assertTrue(os.path.isfile(os.path.join(self.user, "Nappi.nvk")))
            self.assertTrue(os.path.isfile(os.path.join(self.user, "Nappi", "kiali", "4.png")))
            result = self.run_tool("install", archive)
            self.assertEqual(result.returncode, 1)
            self.assertIn("Nappi is installed already", result.stderr)
            self.assertIn("--force", result.stderr)
            result = self.run_tool("install", "--force", archive)
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertNotIn("skin-install", " ".join(self.installed()), "no scratch folder is left")
            result = self.run_tool("remove", "Nappi")
            self.assertEqual(result.returncode, 0, result.stderr)
            self.assertEqual(self.installed(), ["skin"])

    def test_refused_archives_write_nothing(self):
        def escape(zf):
            zf.writestr("../evil.txt", "x")

        def absolute(zf):
            zf.writestr("/tmp/evil.txt", "x")

        def backslash(zf):
            zf.writestr("Nappi\\..\\..\\evil.txt", "x")

        def link(zf):
            info = zipfile.ZipInfo("Nappi/paikka/5.png")
            info.create_system = 3  # Unix
            info.external_attr = 0o120777 << 16
            zf.writestr(info, "/etc/passwd")

        def bomb(zf):
            info = zipfile.ZipInfo("Nappi/paikka/big.bin")
            info.compress_type = zipfile.ZIP_DEFLATED
            with zf.open(info, "w", force_zip64=True) as out:
                zeros = bytes(1 << 20)
                for _ in range(300):
                    out.write(zeros)

        def many(zf):
            for i in range(25001):
                zf.writestr(f"Nappi/paikka/{i}.txt", "")

        def huge_definition(zf):
            zf.writestr("Other.nvk", DEFINITION * 30000)

        def control_bytes(zf):
            zf.writestr("Nappi/\x1b[31mred\nline.png", "x")

        cases = [
            ("escape.zip", escape, 'has ".." in its path'),
            ("absolute.zip", absolute, "has an absolute path"),
            ("backslash.zip", backslash, "has a backslash in its name"),
            ("link.zip", link, "Nappi/paikka/5.png is a link"),
            ("bomb.zip", bomb, "unpacks to more than 256 MB"),
            ("many.zip", many, "more than the 25000 a skin can use"),
            ("huge.zip", huge_definition, "Other.nvk is a skin definition of more than 1024 kB"),
            ("control.zip", control_bytes, "Nappi/\\x1b[31mred\\x0aline.png has a control character"),
        ]
        for name, extra, message in cases:
            with self.subTest(name):
                result = self.run_tool("install", self.zip_skin(name, extra=extra))
                self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                self.assertIn(name + ": ", result.stderr)
                self.assertIn(message, result.stderr)
                self.assertNotIn("\x1b", result.stderr, "control bytes never reach the terminal raw")
                self.assertEqual(result.stderr.count("\n"), 1, result.stderr)
                self.assertEqual(self.installed(), [])
                self.assertFalse(os.path.exists(os.path.join(self.top, "evil.txt")))

        with open(os.path.join(self.cwd, "junk.zip"), "wb") as f:
            f.write(os.urandom(5000))
        result = self.run_tool("install", "junk.zip")
        self.assertEqual(result.returncode, 1)
        self.assertIn("junk.zip: not a zip archive", result.stderr)
        result = self.run_tool("install", "missing.zip")
        self.assertEqual(result.returncode, 2)
        self.assertEqual(self.installed(), [])

    def test_skin_with_errors_is_not_installed(self):
        os.remove(os.path.join(self.cwd, "Nappi", "kiali", "3.png"))
        for path in ("Nappi", self.zip_skin("broken.zip")):
            result = self.run_tool("install", path)
            self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
            self.assertIn("error:", result.stdout)
            # Findings name the file as the user has it, in the folder or the archive.
            shown = "Nappi/kiali/3.png" if path == "Nappi" else "broken.zip/Nappi/kiali/3.png"
            self.assertIn(shown, result.stdout)
            self.assertIn("nothing installed", result.stderr)
            self.assertEqual([n for n in self.installed() if "Nappi" in n], [])

    def test_folder_install_list_and_remove(self):
        os.makedirs(os.path.join(self.program, "skin", "Koira"))
        os.makedirs(os.path.join(self.program, "skin", "Nappi"))
        result = self.run_tool("install", "Nappi.nvk")
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertIn("has a skin Nappi too: Nalvu uses this new copy", result.stdout)
        lines = self.run_tool("list").stdout.splitlines()
        self.assertEqual([line.split()[0] for line in lines[:5]], ["Tavallinen", "Alppisusi", "Chibi", "Koira", "Nappi"])
        self.assertEqual(lines[3].split(None, 1)[1], "program folder")
        self.assertEqual(lines[4].split(None, 1)[1], "user folder (used; the program's folder has one too)")
        self.assertIn("user folder:    " + self.user, lines)

        cases = [
            ("Napi", 1, "there is no skin Napi in your skin folder", "did you mean Nappi?"),
            ("Koira", 1, "is in the program's folder", "not in yours"),
            ("Chibi", 1, "Chibi is built into Nalvu", "cannot be removed"),
            ("../x", 1, "is not a skin name", ""),
            ("Nappi", 0, "", ""),
        ]
        for name, status, first, second in cases:
            with self.subTest(name):
                result = self.run_tool("remove", name)
                self.assertEqual(result.returncode, status, result.stderr)
                self.assertIn(first, result.stderr)
                self.assertIn(second, result.stderr)
        self.assertIn("Nalvu now uses the copy in the program's folder", result.stdout)
        self.assertEqual(self.installed(), ["skin"])
        self.assertTrue(os.path.isdir(os.path.join(self.program, "skin", "Koira")))

    def test_folder_install_has_the_archive_limits(self):
        def sparse(folder):
            # 600 MB that take no disk: copied, they would.
            with open(os.path.join(folder, "paikka", "big.bin"), "wb") as f:
                f.truncate(600 << 20)

        def many(folder):
            for i in range(25001):
                open(os.path.join(folder, "paikka", f"{i}.txt"), "wb").close()

        cases = [
            ("Sparse", sparse, "Sparse: more than 256 MB, more than a skin can use; nothing installed"),
            ("Many", many, "Many: more than 25000 files and folders, more than a skin can use; nothing installed"),
        ]
        for name, fill, message in cases:
            with self.subTest(name):
                shutil.copytree(os.path.join(self.cwd, "Nappi"), os.path.join(self.cwd, name))
                shutil.copy(os.path.join(self.cwd, "Nappi.nvk"), os.path.join(self.cwd, name + ".nvk"))
                fill(os.path.join(self.cwd, name))
                result = self.run_tool("install", name)
                self.assertEqual(result.returncode, 1, result.stdout + result.stderr)
                self.assertIn(message, result.stderr)
                self.assertEqual(self.installed(), [])

    def test_scratch_folders_of_interrupted_installs_are_cleared(self):
        os.makedirs(self.user_folder)
        for left in ("skin-install.123", "skin-install.4000000000"):
            os.makedirs(os.path.join(self.user_folder, left, "unpacked", "Nappi"))
        os.makedirs(os.path.join(self.user_folder, "skin-install.notes"))
        result = self.run_tool("install", "Nappi")
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertEqual([n for n in self.installed() if n.startswith("skin-install")], ["skin-install.notes"],
                         "only what an install of the kit makes is cleared")

    def test_a_second_install_waits_for_the_one_running(self):
        self.assertEqual(self.run_tool("install", "Nappi").returncode, 0)
        folder = os.path.join(self.user, "Nappi")
        before = os.stat(folder).st_ino
        # Another install holds the lock, as the kit takes it.
        with open(os.path.join(self.user_folder, LOCK), "w", encoding="utf-8") as held:
            fcntl.flock(held, fcntl.LOCK_EX)
            second = subprocess.Popen([self.tool, "install", "--force", "Nappi"], cwd=self.cwd, text=True,
                                      stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                                      env=dict(os.environ, XDG_DATA_HOME=self.data))
            self.addCleanup(second.kill)
            # Only a guard against a hang: the line comes as soon as it waits.
            ready, _, _ = select.select([second.stderr], [], [], 120)
            self.assertTrue(ready, "the second install neither waited nor ended")
            self.assertIn("another nalvu-skin installs or removes a skin in this folder; waiting for it",
                          second.stderr.readline())
            self.assertEqual(os.stat(folder).st_ino, before, "nothing moved while the other held the lock")
            fcntl.flock(held, fcntl.LOCK_UN)
        out, err = second.communicate(timeout=300)
        self.assertEqual(second.returncode, 0, out + err)
        self.assertNotEqual(os.stat(folder).st_ino, before, "then it replaced the skin")

if __name__ == "__main__":
    unittest.main()
