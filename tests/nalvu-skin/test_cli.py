"""nalvu-skin as a user runs it: from any folder, on paths relative to it,
with its exit statuses and its JSON. Needs NALVU_SKIN (the binary)."""

import json
import os
import shutil
import signal
import struct
import subprocess
import tempfile
import time
import unittest

TOOL = os.environ.get("NALVU_SKIN", "nalvu-skin")


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    return struct.unpack(">II", head[16:24]) if head[:8] == b"\x89PNG\r\n\x1a\n" else None


class SkinToolTest(unittest.TestCase):
    def setUp(self):
        self.cwd = tempfile.mkdtemp(prefix="nalvu-skin-cli-")
        self.addCleanup(shutil.rmtree, self.cwd, True)

    def run_tool(self, *args, env=None):
        return subprocess.run([TOOL, *args], cwd=self.cwd, capture_output=True, text=True, timeout=120,
                              env=dict(os.environ, **(env or {})))

    def test_builtin_skin_checks_clean(self):
        result = self.run_tool("check", "Chibi")
        self.assertEqual(result.returncode, 0, result.stdout + result.stderr)
        self.assertEqual(result.stdout.splitlines()[-1],
                         "Chibi (built in): 17 States, 76 frames, 2 sounds; 0 errors, 0 warnings")

    def test_export_then_check_from_anywhere(self):
        result = self.run_tool("export", "Chibi", "work/skin/Nappi")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertTrue(os.path.isfile(os.path.join(self.cwd, "work", "skin", "Nappi.nvk")))
        self.assertEqual(png_size(os.path.join(self.cwd, "work", "skin", "Nappi", "paikka", "1.png")), (120, 112))
        for path in ("work/skin/Nappi", "work/skin/Nappi.nvk", "work/skin/Nappi/"):
            result = self.run_tool("check", path)
            self.assertEqual(result.returncode, 0, path + "\n" + result.stdout)
            self.assertIn("work/skin/Nappi/haukahdus/roh.wav", result.stdout)
        # Exporting over it again writes nothing.
        result = self.run_tool("export", "Tavallinen", "work/skin/Nappi")
        self.assertEqual(result.returncode, 1)
        self.assertIn("is there already; nothing was written", result.stderr)

    def test_json_of_a_broken_skin(self):
        os.makedirs(os.path.join(self.cwd, "dogs", "Rikki", "a"))
        with open(os.path.join(self.cwd, "dogs", "Rikki.nvk"), "w") as f:
            f.write("name=stay\nimg_name=a\ncount=2\ninterval=100\nx=0\ny=0\n")
        result = self.run_tool("check", "--json", "dogs/Rikki.nvk")
        self.assertEqual(result.returncode, 1, result.stdout)
        report = json.loads(result.stdout)
        self.assertEqual(report["skin"], "Rikki")
        self.assertEqual(report["status"], 1)
        self.assertEqual(report["errors"], sum(f["level"] == "error" for f in report["findings"]))
        missing = [f for f in report["findings"] if f["frame"] == 1]
        self.assertEqual(len(missing), 1)
        self.assertEqual(missing[0]["file"], "dogs/Rikki.nvk")
        self.assertEqual(missing[0]["line"], 2)
        self.assertEqual(missing[0]["state"], "stay")
        self.assertIn("dogs/Rikki/a/1.png", missing[0]["message"])

    def test_unreadable_path_and_usage(self):
        result = self.run_tool("check", "nowhere")
        self.assertEqual(result.returncode, 2)
        self.assertIn("nowhere: error: no such file, folder or built-in skin", result.stdout)
        self.assertEqual(json.loads(self.run_tool("check", "--json", "nowhere").stdout)["status"], 2)
        result = self.run_tool()
        self.assertEqual(result.returncode, 2)
        self.assertIn("Usage:", result.stderr)
        self.assertEqual(self.run_tool("--help").returncode, 0)

    def test_sheet(self):
        result = self.run_tool("sheet", "Alppisusi", "sheet.png")
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertIn("17 States, 76 frames", result.stdout)
        width, height = png_size(os.path.join(self.cwd, "sheet.png"))
        self.assertGreater(width, 120 * 6)
        self.assertGreater(height, 112 * 17)

    def test_preview_runs_until_asked_to_end(self):
        env = dict(os.environ, SDL_VIDEO_DRIVER="dummy", SDL_AUDIO_DRIVER="dummy")
        proc = subprocess.Popen([TOOL, "preview", "Tavallinen"], cwd=self.cwd, env=env, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, text=True)
        try:
            first = proc.stdout.readline()
            self.assertEqual(first.strip(), 'State 1/17 "jump"')
            # It goes on to the next State by itself.
            deadline = time.monotonic() + 30
            second = proc.stdout.readline()
            self.assertLess(time.monotonic(), deadline)
            self.assertEqual(second.strip(), 'State 2/17 "pee"')
            proc.send_signal(signal.SIGTERM)
            self.assertEqual(proc.wait(30), 0, proc.stderr.read())
        finally:
            if proc.poll() is None:
                proc.kill()
                proc.wait()


if __name__ == "__main__":
    unittest.main()
