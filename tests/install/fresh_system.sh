#!/usr/bin/env bash
# Runs as root on a new minimal Debian 12 or 13 system (scripts/test-package
# starts one with fresh-machine and copies in dist/, the README and these
# tests): installs Nalvu as a user would and runs the installed-program tests.
#
#   fresh_system.sh deb       apt-get install ./nalvu_*+deb<release>_amd64.deb (this
#                             system's release), test, apt-get remove nalvu
#   fresh_system.sh archive   the packages the README names, the archive unpacked
#                             into the home folder, test without and with the
#                             tray's libraries
#
# The test tools (Xvfb, xdotool, ImageMagick, ...) are installed only after
# the check of what Nalvu itself brought. Screenshots go to /root/out.
set -euo pipefail
mode=${1:?usage: fresh_system.sh deb|archive}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
in=$(cd "$here/../.." && pwd)
out=/root/out
debian_version=$(sed -n 's/^VERSION_ID=//p' /etc/os-release | tr -d '"')
export DEBIAN_FRONTEND=noninteractive
SECONDS=0

say() { printf '[fresh %s %3ds] %s\n' "$mode" "$SECONDS" "$*"; }
fail() { printf '[fresh %s] FAILED: %s\n' "$mode" "$*" >&2; exit 1; }

TEST_TOOLS=(python3 xvfb xauth xdotool x11-utils x11-xserver-utils imagemagick xcompmgr trayer dbus
            desktop-file-utils)
# Libraries SDL can open that Nalvu's users do without, so neither the
# package nor the README asks for them: Vulkan, OpenGL ES and the GLX-less
# OpenGL loader (SDL draws through libGL or in software), Steam's API, udev's
# old name, the older indicator library (the Ayatana one is used) and, for
# Debian 13's SDL, io_uring (SDL's asynchronous file reading, unused here).
NOT_NEEDED=(libvulkan.so.1 libGLES_CM.so.1 libGLESv1_CM.so.1 libGLESv2.so.2 libOpenGL.so.0 libsteam_api.so
            libudev.so.0 libappindicator3.so.1 liburing-ffi.so.2)
TRAY_LIBRARIES=(libgtk-3.so.0 libgdk-3.so.0 libayatana-appindicator3.so.1)

# Installs packages (a .deb file or names) after checking apt's plan: every
# package comes from this system's Debian release and, for Nalvu's own ($1 "nalvu" rather than
# "tools"), none is a compiler or build tool.
install_checked() {
    local what=$1; shift
    local plan=/root/apt-plan.txt bad
    apt-get -s install "$@" >"$plan"
    bad=$(awk -v release="Debian(-Security)?:$debian_version" '/^Inst / && $2 != "nalvu" && $0 !~ release' "$plan")
    [ -z "$bad" ] || fail "packages not from Debian $debian_version: $bad"
    if [ "$what" = nalvu ]; then
        bad=$(awk '/^Inst / { print $2 }' "$plan" |
            grep -E '^(gcc|g\+\+|cpp|clang|llvm|binutils|build-essential|make|cmake|libc6-dev)(-[0-9.]+)?$' || true)
        [ -z "$bad" ] || fail "a compiler or build tool would come with it: $bad"
    fi
    local count start=$SECONDS
    count=$(grep -c '^Inst ' "$plan" || true)   # grep -c exits 1 when it counts none
    apt-get install -y -qq "$@" >/root/apt-install.log 2>&1 || { cat /root/apt-install.log >&2; fail "apt-get install $*"; }
    say "$what: $count packages, all from Debian $debian_version, installed in $(( SECONDS - start )) s: $*"
}

# Every library the program links and every library SDL may open at run time
# is there, apart from NOT_NEEDED and the extra names given. SDL is the
# program's private copy in its lib/ folder, or else the system's.
check_libraries() {
    local folder=$1 program=$2; shift 2
    local ldd_out sdl=()
    ldd_out=$(ldd "$folder/$program")
    ! grep 'not found' <<<"$ldd_out" || fail "$program does not find the libraries above"
    if [ -d "$folder/lib" ]; then
        sdl=("$folder"/lib/*.so.*)
    else
        mapfile -t sdl < <(awk '$1 ~ /^libSDL3/ && $3 ~ /^\// { print $3 }' <<<"$ldd_out")
        [ "${#sdl[@]}" -eq 3 ] || fail "$program does not load SDL3, SDL3_ttf and SDL3_image: ${sdl[*]}"
        say "$program uses the system's ${sdl[*]}"
    fi
    local cache sonames soname missing=()
    cache=$(ldconfig -p | awk 'NR > 1 { print $1 }')
    # Read first: a failure in the loop's word list would check nothing.
    sonames=$(grep -ahoE 'lib[A-Za-z0-9_+-]+(\.[A-Za-z0-9_+-]+)*\.so(\.[0-9]+)*' "${sdl[@]}" | sort -u) ||
        fail "cannot read the library names in ${sdl[*]}"
    for soname in $sonames; do
        [ -e "$folder/lib/$soname" ] && continue
        grep -qxF "$soname" <<<"$cache" && continue
        printf '%s\n' "${NOT_NEEDED[@]}" "$@" | grep -qxF "$soname" && continue
        missing+=("$soname")
    done
    [ "${#missing[@]}" -eq 0 ] || fail "libraries SDL may open are missing: ${missing[*]}"
    say "every library $program links or SDL opens is installed"
}

# The skin kit runs with what Nalvu brought, from any folder.
skin_kit_smoke() {
    local tool=$1 log=/root/nalvu-skin-check.txt
    (cd /tmp && "$tool" check Chibi >"$log" 2>&1) || { cat "$log" >&2; fail "$tool check Chibi"; }
    say "nalvu-skin check Chibi: $(tail -n 1 "$log")"
}

no_compiler() {
    local found
    found=$(command -v cc gcc c++ g++ clang || true)
    [ -z "$found" ] || fail "a compiler is installed: $found"
}

run_tests() {
    # $1 "tray": in a D-Bus session, so that the tray case runs too;
    # "no-tray": without one (the tray case is skipped).
    local bus=() shots=$out
    if [ "$1" = tray ]; then
        bus=(dbus-run-session --)
    else
        shots=$out/no-tray
    fi
    say "installed-program tests ($NALVU_INSTALLED, $1)"
    NALVU_SCREENSHOT_DIR=$shots "${bus[@]}" python3 "$in/tests/install/test_install.py" -v
}

say "apt-get update"
apt-get update -qq
if [ "$mode" = deb ]; then
    deb=$(ls "$in"/dist/nalvu_*+deb"$debian_version"_amd64.deb)
    install_checked nalvu "$deb"
    no_compiler
    say "no compiler came with it"
    check_libraries /usr/lib/nalvu nalvu
    skin_kit_smoke nalvu-skin
    dpkg -L nalvu >/root/nalvu.files
    install_checked tools --no-install-recommends "${TEST_TOOLS[@]}"
    # Debian 12 has no SDL3: its package carries private copies.
    NALVU_PRIVATE_SDL=$([ "$debian_version" = 12 ] && echo yes || echo no)
    export NALVU_INSTALLED=deb NALVU_PRIVATE_SDL
    run_tests tray

    apt-get remove -y -qq nalvu >/root/apt-remove.log 2>&1 || { cat /root/apt-remove.log >&2; fail "apt-get remove nalvu"; }
    leftovers=()
    while read -r path; do
        [ "$path" != /. ] || continue
        [ -e "$path" ] || [ -L "$path" ] || continue
        # Folders that other packages share (/usr/share/applications, ...) stay.
        if [ -d "$path" ] && [ ! -L "$path" ] && dpkg -S "$path" >/dev/null 2>&1; then
            continue
        fi
        leftovers+=("$path")
    done </root/nalvu.files
    [ "${#leftovers[@]}" -eq 0 ] || fail "apt-get remove nalvu left behind: ${leftovers[*]}"
    say "apt-get remove nalvu left none of its $(wc -l </root/nalvu.files) files and folders behind"
elif [ "$mode" = archive ]; then
    # The README's section on the archive names the packages: the first
    # `sudo apt install` line what Nalvu needs, the second the tray's.
    mapfile -t lines < <(awk '/^### / { inside = ($0 ~ /archive/) } inside && /^    sudo apt install / {
        sub(/^    sudo apt install /, ""); print }' "$in/README.md")
    [ "${#lines[@]}" -eq 2 ] || fail "README.md: expected two 'sudo apt install' lines in the archive's section"
    read -ra needed <<<"${lines[0]}"
    read -ra tray <<<"${lines[1]}"
    install_checked nalvu "${needed[@]}"
    no_compiler
    say "no compiler came with them"
    # GTK 3 told by its library (the package is libgtk-3-0t64 on Debian 13).
    # There libdecor recommends its GTK plugin, so the packages Nalvu needs
    # bring GTK 3 already, and only the run with the tray is possible.
    gtk_with_nalvu=no
    libraries=$(ldconfig -p)
    if grep -qF libgtk-3.so.0 <<<"$libraries"; then
        gtk_with_nalvu=yes
        say "GTK 3 came with the packages Nalvu needs (libdecor's GTK plugin): no run without the tray's libraries"
    fi
    archive=$(ls "$in"/dist/nalvu-*-linux-x86_64.tar.gz)
    mkdir -p /root/Programs
    tar -xzf "$archive" -C /root/Programs
    dir=$(ls -d /root/Programs/nalvu-*-linux-x86_64)
    check_libraries "$dir" nalvu-bin "${TRAY_LIBRARIES[@]}"
    skin_kit_smoke "$dir/nalvu-skin"
    install_checked tools --no-install-recommends "${TEST_TOOLS[@]}"
    export NALVU_INSTALLED=archive NALVU_PORTABLE_DIR=$dir
    if [ "$gtk_with_nalvu" = no ]; then
        libraries=$(ldconfig -p)
        if grep -qF libgtk-3.so.0 <<<"$libraries"; then
            fail "the test tools brought GTK 3: the run without the tray's libraries would prove nothing"
        fi
        run_tests no-tray
    fi
    install_checked nalvu "${tray[@]}"
    check_libraries "$dir" nalvu-bin
    run_tests tray
else
    fail "unknown mode $mode"
fi
say "passed"
