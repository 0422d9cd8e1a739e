"""scripts/lib/packages.sh against fake dpkg-query, apt-get and sudo: it
installs exactly the packages that are not installed, whatever dpkg knows
about each name (on a new machine it knows none; on Debian 13 a t64 library
stands for its old name), and a failure of dpkg or apt stops the calling
script with a non-zero status, also where the caller runs it inside `if`,
which switches `set -e` off. Only the Debian releases it knows pass, and
two installs on one machine take turns."""

import os
import shutil
import subprocess
import tempfile
import textwrap
import unittest

ROOT = os.path.normpath(os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
LIB = os.path.join(ROOT, "scripts", "lib", "packages.sh")

# dpkg-query -W -f FORMAT [NAME...]: FORMAT filled in for each package dpkg
# knows (state file: "name status [provided names]" lines), all of them when
# no name is given; exit 1 if a given name is unknown. FAKE_DPKG_FAIL makes it
# fail as a broken database would.
DPKG_QUERY = r'''#!/usr/bin/env python3
import os, sys
if os.environ.get("FAKE_DPKG_FAIL"):
    print("dpkg-query: database is locked", file=sys.stderr)
    sys.exit(2)
args = sys.argv[1:]
fmt = next(a for a in args if a.startswith("-f=") or a.startswith("--showformat="))
fmt = fmt.split("=", 1)[1].replace("\\n", "\n")
names = [a for a in args if not a.startswith("-")]
known = {}
with open(os.environ["FAKE_STATE"]) as f:
    for line in f:
        name, status, *provides = line.split(None, 2)
        known[name] = (status, provides[0].strip() if provides else "")
status = 0
for name in names or list(known):
    if name not in known:
        print(f"dpkg-query: no packages found matching {name}", file=sys.stderr)
        status = 1
        continue
    abbrev, provides = known[name]
    out = fmt.replace("${Package}", name).replace("${db:Status-Abbrev}", abbrev.ljust(3))
    sys.stdout.write(out.replace("${Provides}", provides))
sys.exit(status)
'''
# apt-get: records its call; `install` marks the names installed unless told
# to fail (FAKE_APT_FAIL) or to install nothing (FAKE_APT_NOOP). A name in
# FAKE_RENAMED ("old=new ...") is installed as its new name, which provides
# the old one, as apt does with Debian 13's t64 libraries.
APT_GET = r'''#!/bin/bash
echo "$*" >>"$FAKE_CALLS"
[[ " $* " == *" install "* ]] || exit 0
[ -z "${FAKE_APT_FAIL:-}" ] || { echo "E: Unable to locate package $FAKE_APT_FAIL" >&2; exit 100; }
[ -z "${FAKE_APT_NOOP:-}" ] || exit 0
for name in "$@"; do
    case $name in -*|*=*|install) continue ;; esac
    provides=""
    for pair in ${FAKE_RENAMED:-}; do
        [ "${pair%%=*}" != "$name" ] || { provides="$name (= 1.0)"; name=${pair#*=}; }
    done
    sed -i "/^$name /d" "$FAKE_STATE"
    echo "$name ii $provides" >>"$FAKE_STATE"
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
        self.os_release = os.path.join(self.folder, "os-release")
        self.write_os_release("debian", "bookworm", "Debian GNU/Linux 12 (bookworm)")
        self.env = dict(os.environ, PATH=bin_dir + os.pathsep + os.environ["PATH"], FAKE_STATE=self.state,
                        FAKE_CALLS=self.calls, NALVU_OS_RELEASE=self.os_release,
                        NALVU_INSTALL_LOCK=os.path.join(self.folder, "install.lock"))

    def write_os_release(self, os_id, codename, pretty):
        with open(self.os_release, "w") as f:
            f.write(f'PRETTY_NAME="{pretty}"\nID={os_id}\nVERSION_CODENAME={codename}\n')

    def run_script(self, body, installed=(), **fake):
        """Runs `body` in a bash script under `set -euo pipefail` that has
        sourced the library; dpkg knows the packages `installed`, as
        (name, status) or (name, status, provided names)."""
        with open(self.state, "w") as f:
            f.writelines(" ".join(package) + "\n" for package in installed)
        open(self.calls, "w").close()
        script = f"set -euo pipefail\n. {LIB}\n" + textwrap.dedent(body) + "\necho REACHED THE END\n"
        result = subprocess.run(["bash", "-c", script], env=dict(self.env, **fake), capture_output=True, text=True)
        with open(self.calls) as f:
            calls = f.read().splitlines()
        return result, calls

    def satisfied_names(self):
        """The names of installed packages and the names they provide."""
        names = set()
        with open(self.state) as f:
            for line in f:
                name, status, *provides = line.split(None, 2)
                if status == "ii":
                    names.add(name)
                    for provided in provides[0].split(",") if provides else []:
                        names.add(provided.split()[0].split(":")[0])
        return names

    def test_installs_exactly_what_is_missing(self):
        cases = [
            # (label, what dpkg knows, asked for, expected in the install call, fakes)
            ("a new machine: dpkg knows no name", [], ["a", "b", "c"], ["a", "b", "c"], {}),
            ("some installed, one removed, one unknown",
             [("a", "ii"), ("b", "rc"), ("c", "ii")], ["a", "b", "c", "d"], ["b", "d"], {}),
            ("Debian 13: installed t64 libraries provide the old names, a removed one does not",
             [("libasound2t64", "ii", "libasound2 (= 1.2.14-1), alsa-extra:any (= 1:2.0)"),
              ("libgtk-3-0t64", "rc", "libgtk-3-0 (= 3.24.49-3)"), ("b", "ii")],
             ["libasound2", "alsa-extra", "libgtk-3-0", "b"], ["libgtk-3-0"], {}),
            ("Debian 13: apt installs the t64 library for the old name",
             [], ["libgtk-3-0", "libpng16-16", "c"], ["libgtk-3-0", "libpng16-16", "c"],
             {"FAKE_RENAMED": "libgtk-3-0=libgtk-3-0t64 libpng16-16=libpng16-16t64"}),
        ]
        for label, installed, wanted, expected, fake in cases:
            with self.subTest(label):
                result, calls = self.run_script(f"install_packages {' '.join(wanted)}", installed, **fake)
                self.assertEqual(result.returncode, 0, result.stderr)
                self.assertIn("REACHED THE END", result.stdout)
                self.assertEqual(len(calls), 2, calls)  # update once, then one install
                self.assertIn("update", calls[0].split())
                self.assertEqual([w for w in calls[1].split() if not w.startswith("-") and "=" not in w],
                                 ["install"] + expected)
                self.assertLessEqual(set(wanted), self.satisfied_names())

    def test_nothing_missing_calls_no_apt(self):
        result, calls = self.run_script("install_packages a libasound2",
                                        [("a", "ii"), ("libasound2t64", "ii", "libasound2 (= 1.2.14-1)")])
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

    def test_release(self):
        known = "Nalvu knows these releases: Debian 12 (bookworm), Debian 13 (trixie)"
        cases = [
            # (os-release's ID, VERSION_CODENAME, PRETTY_NAME, codename printed or message on stderr)
            ("debian", "bookworm", "Debian GNU/Linux 12 (bookworm)", "bookworm"),
            ("debian", "trixie", "Debian GNU/Linux 13 (trixie)", "trixie"),
            ("debian", "forky", "Debian GNU/Linux forky/sid", "this system is Debian GNU/Linux forky/sid; " + known),
            ("ubuntu", "noble", "Ubuntu 24.04.2 LTS", "this system is Ubuntu 24.04.2 LTS; " + known),
            # a derivative that names its Debian base in a field of its own is still not Debian
            ("linuxmint", "trixie", "Linux Mint", "this system is Linux Mint; " + known),
        ]
        for os_id, codename, pretty, expected in cases:
            with self.subTest(pretty):
                self.write_os_release(os_id, codename, pretty)
                result, _ = self.run_script('release=$(debian_release) || exit 3\necho "RELEASE $release"')
                if expected in ("bookworm", "trixie"):
                    self.assertIn(f"RELEASE {expected}\n", result.stdout, result.stderr)
                else:
                    self.assertEqual(result.returncode, 3, result.stdout)
                    self.assertIn(expected, result.stderr)

    def test_install_deps_stops_on_an_unknown_release_before_installing(self):
        self.write_os_release("ubuntu", "noble", "Ubuntu 24.04.2 LTS")
        open(self.calls, "w").close()
        result = subprocess.run(["bash", os.path.join(ROOT, "scripts", "install-deps")], env=self.env,
                                capture_output=True, text=True)
        self.assertEqual(result.returncode, 1, result.stdout)
        self.assertIn("Debian 12 (bookworm), Debian 13 (trixie)", result.stderr)
        self.assertNotIn("step 1/2", result.stdout)
        with open(self.calls) as f:
            self.assertEqual(f.read(), "")

    def test_a_second_install_waits_for_the_first(self):
        # The first holds the lock until its input closes; the second must
        # say that it waits and go on only after the first has ended.
        body = "hold_install_lock\necho HOLDING\nread -r _ || true"
        script = f"set -euo pipefail\n. {LIB}\n{body}\n"
        first = subprocess.Popen(["bash", "-c", script], env=self.env, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                 text=True)
        self.addCleanup(first.stdout.close)
        self.addCleanup(first.kill)
        self.assertEqual(first.stdout.readline(), "HOLDING\n")
        second = subprocess.Popen(["bash", "-c", script], env=self.env, stdin=subprocess.DEVNULL,
                                  stdout=subprocess.PIPE, text=True)
        self.addCleanup(second.stdout.close)
        self.addCleanup(second.kill)
        self.assertIn("waiting for another install", second.stdout.readline())
        self.assertIsNone(second.poll())
        first.stdin.close()
        self.assertEqual(first.wait(timeout=60), 0)
        self.assertEqual(second.stdout.readline(), "HOLDING\n")
        self.assertEqual(second.wait(timeout=60), 0)


if __name__ == "__main__":
    unittest.main()
