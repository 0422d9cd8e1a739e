"""scripts/lib/packages.sh against fake dpkg-query, apt-get and sudo: it
installs exactly the packages that are not installed, whatever dpkg knows
about each name (on a new machine it knows none), and a failure of dpkg or
apt stops the calling script with a non-zero status, also where the caller
runs it inside `if`, which switches `set -e` off."""

import os
import shutil
import subprocess
import tempfile
import textwrap
import unittest

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
LIB = os.path.join(ROOT, "scripts", "lib", "packages.sh")

# dpkg-query -W -f '${Package} ${db:Status-Abbrev}\n' NAME...: one line for each
# name dpkg knows (state file: "name status" lines), exit 1 if any is unknown;
# FAKE_DPKG_FAIL makes it fail as a broken database would.
DPKG_QUERY = r'''#!/bin/bash
[ -z "${FAKE_DPKG_FAIL:-}" ] || { echo "dpkg-query: database is locked" >&2; exit 2; }
shift 2
status=0
for name in "$@"; do
    line=$(grep "^$name " "$FAKE_STATE" || true)
    if [ -n "$line" ]; then echo "$line "; else echo "dpkg-query: no packages found matching $name" >&2; status=1; fi
done
exit $status
'''
# apt-get: records its call; `install` marks the names installed unless told
# to fail (FAKE_APT_FAIL) or to install nothing (FAKE_APT_NOOP).
APT_GET = r'''#!/bin/bash
echo "$*" >>"$FAKE_CALLS"
[[ " $* " == *" install "* ]] || exit 0
[ -z "${FAKE_APT_FAIL:-}" ] || { echo "E: Unable to locate package $FAKE_APT_FAIL" >&2; exit 100; }
[ -z "${FAKE_APT_NOOP:-}" ] || exit 0
for name in "$@"; do
    case $name in -*|*=*|install) ;; *) sed -i "/^$name /d" "$FAKE_STATE"; echo "$name ii" >>"$FAKE_STATE" ;; esac
done
'''
SUDO = '#!/bin/bash\nexec "$@"\n'


class PackagesTest(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="nalvu-packages-")
        self.addCleanup(shutil.rmtree, self.folder, True)
        bin_dir = os.path.join(self.folder, "bin")
        os.makedirs(bin_dir)
        for name, text in (("dpkg-query", DPKG_QUERY), ("apt-get", APT_GET), ("sudo", SUDO)):
            path = os.path.join(bin_dir, name)
            with open(path, "w") as f:
                f.write(text)
            os.chmod(path, 0o755)
        self.state = os.path.join(self.folder, "state")
        self.calls = os.path.join(self.folder, "calls")
        self.env = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ["PATH"], FAKE_STATE=self.state,
                        FAKE_CALLS=self.calls)

    def run_script(self, body, installed=(), **fake):
        """Runs `body` in a bash script under `set -euo pipefail` that has
        sourced the library; dpkg knows the (name, status) pairs `installed`."""
        with open(self.state, "w") as f:
            f.writelines(f"{name} {status}\n" for name, status in installed)
        open(self.calls, "w").close()
        script = f"set -euo pipefail\n. {LIB}\n" + textwrap.dedent(body) + "\necho REACHED THE END\n"
        result = subprocess.run(["bash", "-c", script], env=dict(self.env, **fake), capture_output=True, text=True)
        with open(self.calls) as f:
            calls = f.read().splitlines()
        return result, calls

    def installed_names(self):
        with open(self.state) as f:
            return sorted(line.split()[0] for line in f if line.split()[1] == "ii")

    def test_installs_exactly_what_is_missing(self):
        cases = [
            # (what dpkg knows, asked for, expected in the install call)
            ("a new machine: dpkg knows no name", [], ["a", "b", "c"], ["a", "b", "c"]),
            ("some installed, one removed, one unknown",
             [("a", "ii"), ("b", "rc"), ("c", "ii")], ["a", "b", "c", "d"], ["b", "d"]),
        ]
        for label, installed, wanted, expected in cases:
            with self.subTest(label):
                result, calls = self.run_script(f"install_packages {' '.join(wanted)}", installed)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertIn("REACHED THE END", result.stdout)
                self.assertEqual(len(calls), 2, calls)  # update once, then one install
                self.assertIn("update", calls[0].split())
                self.assertEqual([w for w in calls[1].split() if not w.startswith("-") and "=" not in w],
                                 ["install"] + expected)
                self.assertEqual(self.installed_names(), sorted(wanted))

    def test_nothing_missing_calls_no_apt(self):
        result, calls = self.run_script("install_packages a b", [("a", "ii"), ("b", "ii")])
        self.assertEqual(result.returncode, 0, result.stderr)
        self.assertEqual(calls, [])

    def test_failures_stop_the_script(self):
        cases = [
            # (label, fakes, message expected on stderr)
            ("dpkg's database fails", {"FAKE_DPKG_FAIL": "1"}, "dpkg-query failed with status 2"),
            ("apt cannot install", {"FAKE_APT_FAIL": "b"}, "E: Unable to locate package b"),
            ("apt installs nothing yet succeeds", {"FAKE_APT_NOOP": "1"}, "still not installed after apt-get: b"),
        ]
        for label, fake, message in cases:
            with self.subTest(label):
                result, _ = self.run_script("install_packages a b", [("a", "ii")], **fake)
                self.assertNotEqual(result.returncode, 0, result.stdout)
                self.assertNotIn("REACHED THE END", result.stdout)
                self.assertIn(message, result.stderr)
            with self.subTest(label, inside="if"):
                result, _ = self.run_script("if install_packages a b; then echo INSTALLED; else echo REFUSED; fi",
                                            [("a", "ii")], **fake)
                self.assertIn("REFUSED", result.stdout, result.stderr)


if __name__ == "__main__":
    unittest.main()
