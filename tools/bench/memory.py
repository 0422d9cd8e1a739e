#!/usr/bin/env python3
"""Where a process's resident memory goes, read from /proc/PID/smaps.

    memory.py pid PID [--label TEXT]
        prints the process's RSS, PSS and private memory by mapping group
    memory.py steps [--skin NAME] -- PROGRAM [ARGS...]
        runs PROGRAM (nalvu_bench_memsteps), which stops itself (SIGSTOP) after
        each start-up step and prints the step's name first; reads the memory
        at every stop and prints what each step added, by group

The groups are one table below: every mapping belongs to the first group one
of whose patterns its path matches. Libraries that several groups use (libpng,
zlib, libX11) sit in the group that brings them into Nalvu first; the steps
show who that is. The heap holds whatever any library allocated: the steps
tell its causes apart.
"""

import os
import re
import signal
import subprocess
import sys

# (group, patterns matched against the mapping's path). First match wins.
GROUPS = [
    ("Nalvu's own code", [r"/nalvu(-bin)?$", r"/nalvu_bench_\w+$"]),
    ("SDL and its X11, audio and D-Bus libraries",
     [r"/libSDL3\.so", r"/libSDL3_image\.so", r"/libX(11|ext|i|cursor|randr|fixes|ss|render|au|dmcp)\.so",
      r"/libxcb", r"/libxkbcommon", r"/libwayland-", r"/libdecor", r"/libasound", r"/libpulse",
      r"/libpipewire", r"/libdbus-1\.so", r"/libudev", r"/libpng16", r"/libjpeg", r"/libturbojpeg",
      r"/libwebp", r"/libsharpyuv", r"/libz\.so", r"/SYSV[0-9a-f]+", r"/libsystemd", r"/libcap\.so", r"/libbsd",
      r"/libmd\.so",
      r"/libgcrypt", r"/libgpg-error", r"/liblz4", r"/liblzma", r"/libzstd"]),
    ("GTK and the indicator library (tray)",
     [r"/libgtk-3", r"/libgdk-3", r"/libayatana", r"/libdbusmenu", r"/libatk", r"/libatspi",
      r"/libgdk_pixbuf", r"/gdk-pixbuf-2\.0/", r"/libpixbufloader", r"/libgio-2", r"/libgobject-2",
      r"/libgmodule-2", r"/libepoxy", r"/libcairo", r"/libpixman", r"/libpango", r"/libfribidi", r"/libthai",
      r"/libdatrie", r"/libXcomposite", r"/libXdamage", r"/libXinerama", r"/libffi", r"/libmount",
      r"/libblkid", r"/libselinux", r"/mime\.cache$", r"/icons/", r"/gtk-3\.0/",
      r"/gconv", r"/libtiff", r"/libdeflate", r"/libjbig", r"/libLerc", r"/librsvg", r"/libxml2"]),
    ("fontconfig and its caches", [r"/libfontconfig", r"/libexpat", r"fontconfig/.*\.cache-\d+$"]),
    ("FreeType, HarfBuzz (with its GLib), font files",
     [r"/libSDL3_ttf\.so", r"/libfreetype", r"/libharfbuzz", r"/libgraphite2", r"/libbrotli", r"/libglib-2",
      r"/libpcre2",
      r"\.(ttf|otf|ttc|pfb)$"]),
    ("C and C++ runtime", [r"/libc\.so", r"/libm\.so", r"/libstdc\+\+", r"/libgcc_s", r"/ld-linux", r"/libdl\.so",
                           r"/libpthread", r"/librt\.so", r"/locale", r"^\[(vdso|vvar|vvar_vclock|vsyscall)\]$"]),
    ("heap and other anonymous memory", [r"^$", r"^\[(heap|anon|stack)", r"^\[anon:"]),
]
OTHER = "other"
NAMES = [g for g, _ in GROUPS] + [OTHER]
COMPILED = [(g, [re.compile(p) for p in ps]) for g, ps in GROUPS]


def group_of(path):
    for group, patterns in COMPILED:
        if any(p.search(path) for p in patterns):
            return group
    return OTHER


def read_smaps(pid):
    """{group: [rss, pss, private]} in kB, and {path: rss} of the 'other' group."""
    totals = {n: [0, 0, 0] for n in NAMES}
    other = {}
    path = ""
    with open(f"/proc/{pid}/smaps") as f:
        for line in f:
            head = line.split(None, 5)
            if re.match(r"^[0-9a-f]+-[0-9a-f]+$", head[0]):
                path = head[5].strip() if len(head) > 5 else ""
                group = group_of(path)
                continue
            key, _, value = line.partition(":")
            if key == "Rss":
                totals[group][0] += int(value.split()[0])
                if group == OTHER:
                    other[path] = other.get(path, 0) + int(value.split()[0])
            elif key == "Pss":
                totals[group][1] += int(value.split()[0])
            elif key in ("Private_Clean", "Private_Dirty"):
                totals[group][2] += int(value.split()[0])
    return totals, other


def mb(kb):
    return f"{kb / 1024:.1f}"


def print_breakdown(pid, label):
    totals, other = read_smaps(pid)
    print(f"\n{label}: resident memory by mapping (MB)")
    print(f"  {'group':46} {'RSS':>6} {'PSS':>6} {'private':>8}")
    for n in NAMES:
        rss, pss, priv = totals[n]
        if rss:
            print(f"  {n:46} {mb(rss):>6} {mb(pss):>6} {mb(priv):>8}")
    rss, pss, priv = (sum(t[i] for t in totals.values()) for i in range(3))
    print(f"  {'total':46} {mb(rss):>6} {mb(pss):>6} {mb(priv):>8}")
    if other:
        print("  other: " + ", ".join(f"{os.path.basename(p) or p} {mb(k)}" for p, k in
                                      sorted(other.items(), key=lambda i: -i[1])[:6]))


def run_steps(argv):
    """Runs the step program and prints what each step added, by group."""
    proc = subprocess.Popen(argv, stdout=subprocess.PIPE, text=True)
    rows = []
    last = None
    notes = []
    while True:
        _, status = os.waitpid(proc.pid, os.WUNTRACED)
        if not os.WIFSTOPPED(status):
            break
        step = None
        took = ""
        # The program prints its step's name (and notes) before it stops.
        while step is None:
            line = proc.stdout.readline()
            if not line:
                break
            line = line.rstrip("\n")
            if line.startswith("step "):
                step, _, took = line[5:].partition("\t")
            elif line:
                notes.append(line)
        totals, _ = read_smaps(proc.pid)
        with open(f"/proc/{proc.pid}/status") as f:
            vmrss = int(re.search(r"VmRSS:\s+(\d+)", f.read()).group(1))
        rows.append((step or "?", took, totals, vmrss, last))
        last = totals
        os.kill(proc.pid, signal.SIGCONT)
    notes += [line.rstrip("\n") for line in proc.stdout if line.strip()]
    proc.wait()

    short = ["own", "SDL", "GTK", "fc", "FT/HB", "libc", "heap", "other"]
    print("\nstart-up step by step: how long the step took, RSS after it, and what it added by group (MB)")
    print(f"  {'step':38} {'ms':>7} {'RSS':>6} " + " ".join(f"{s:>6}" for s in short))
    for step, took, totals, vmrss, before in rows:
        added = [totals[n][0] - (before[n][0] if before else 0) for n in NAMES]
        print(f"  {step:38} {took or '-':>7} {mb(vmrss):>6} "
              + " ".join(f"{'+' + mb(a) if a > 0 else mb(a):>6}" for a in added))
    print("  groups: " + "; ".join(f"{s} = {n}" for s, n in zip(short, NAMES)))
    for note in notes:
        print(f"  {note}")
    return proc.returncode


def main():
    args = sys.argv[1:]
    if len(args) >= 2 and args[0] == "pid":
        label = args[args.index("--label") + 1] if "--label" in args else f"process {args[1]}"
        print_breakdown(int(args[1]), label)
        return 0
    if args and args[0] == "steps" and "--" in args:
        return run_steps(args[args.index("--") + 1:])
    print(__doc__, file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main())
