# shellcheck shell=bash
# Debian package helpers shared by the scripts that install packages.
# Source it from a script running under `set -euo pipefail`; it defines
#   debian_release             print the codename of this Debian release, one of
#                              NALVU_RELEASES; any other system is refused
#   missing_packages NAME...   print the names that are not installed, one a line
#   install_packages NAME...   install exactly those that are missing
#   apt_update_once            `apt-get update`, at most once per script
#   hold_install_lock          wait for, then hold, the machine-wide install lock
#   add_trixie_source_entry    Debian trixie's source packages (SDL3 is built from them)
# Each returns non-zero with a message (apt's own, where apt failed) on
# failure, and checks its own steps, so a failure stops the caller even where
# the caller runs it inside `if` or `||`, which switch `set -e` off.

NALVU_SUDO=""
[ "$(id -u)" -eq 0 ] || NALVU_SUDO="sudo"
NALVU_APT_UPDATED=${NALVU_APT_UPDATED:-0}
# Another install holding dpkg's lock is waited for, not taken as a failure.
NALVU_APT_OPTIONS=(-o DPkg::Lock::Timeout=600)

# The Debian releases the scripts know: codename, then version.
NALVU_RELEASES=("bookworm 12" "trixie 13")

debian_release() {
    # os-release's ID and VERSION_CODENAME, read without running the file.
    local file=${NALVU_OS_RELEASE:-/etc/os-release} id="" codename="" pretty="" known entry
    if [ -r "$file" ]; then
        id=$(sed -n 's/^ID=//p' "$file" | tr -d '"') || return 1
        codename=$(sed -n 's/^VERSION_CODENAME=//p' "$file" | tr -d '"') || return 1
        pretty=$(sed -n 's/^PRETTY_NAME=//p' "$file" | tr -d '"') || return 1
    fi
    if [ "$id" = debian ]; then
        for entry in "${NALVU_RELEASES[@]}"; do
            [ "${entry% *}" != "$codename" ] || { printf '%s\n' "$codename"; return 0; }
        done
    fi
    known=$(for entry in "${NALVU_RELEASES[@]}"; do printf 'Debian %s (%s), ' "${entry#* }" "${entry% *}"; done)
    echo "ERROR: this system is ${pretty:-unknown (no $file)}; Nalvu knows these releases: ${known%, }" >&2
    return 1
}

missing_packages() {
    # Installed are the packages dpkg has in state "ii" and the names they
    # provide: Debian 13's t64 libraries (libasound2t64, libgtk-3-0t64, ...)
    # provide their old names, which apt installs them for.
    local listing status=0
    listing=$(dpkg-query -W -f='${db:Status-Abbrev} ${Package} ${Provides}\n' 2>/dev/null) || status=$?
    if [ "$status" -ne 0 ]; then
        echo "dpkg-query failed with status $status" >&2
        return 1
    fi
    # "ii  NAME PROVIDED (= VERSION), OTHER:any, ...": versions go first (an
    # epoch has a colon too), then architecture qualifiers. The names asked
    # for come last, each printed unless an installed package had it.
    printf '%s\n' "$listing" | awk -v wanted="$*" '
        $1 ~ /^ii/ {
            line = $0; sub(/^[^ ]+ +/, "", line)
            gsub(/\([^)]*\)|,/, " ", line); gsub(/:[a-z0-9-]+/, "", line)
            n = split(line, names, " "); for (i = 1; i <= n; i++) have[names[i]] = 1
        }
        END { n = split(wanted, names, " "); for (i = 1; i <= n; i++) if (!(names[i] in have)) print names[i] }'
}

apt_update_once() {
    if [ "$NALVU_APT_UPDATED" -eq 0 ]; then
        echo "apt-get update"
        $NALVU_SUDO apt-get "${NALVU_APT_OPTIONS[@]}" update -qq || return 1
        NALVU_APT_UPDATED=1
    fi
}

hold_install_lock() {
    # Held on file descriptor 9 until the script ends. Opened for reading, so
    # that the file any user made first serves every other user too.
    local lock=${NALVU_INSTALL_LOCK:-/tmp/nalvu-install-deps.lock}
    [ -e "$lock" ] || (umask 022 && : >>"$lock") 2>/dev/null || true
    exec 9<"$lock" || { echo "cannot open the install lock $lock" >&2; return 1; }
    if ! flock -n 9; then
        echo "waiting for another install of Nalvu's dependencies to finish ($lock)"
        flock 9 || { echo "cannot take the install lock $lock" >&2; return 1; }
    fi
}

install_packages() {
    # A command substitution, not a process substitution: a failure of the
    # check stops the script instead of reading as an empty list.
    local list
    list=$(missing_packages "$@") || return 1
    [ -n "$list" ] || return 0
    local -a missing
    mapfile -t missing <<<"$list"
    apt_update_once || return 1
    echo "installing ${#missing[@]} Debian packages: ${missing[*]}"
    DEBIAN_FRONTEND=noninteractive $NALVU_SUDO apt-get "${NALVU_APT_OPTIONS[@]}" install -y -qq \
        --no-install-recommends "${missing[@]}" >/dev/null || return 1
    list=$(missing_packages "${missing[@]}") || return 1
    if [ -n "$list" ]; then
        echo "still not installed after apt-get: $(tr '\n' ' ' <<<"$list")" >&2
        return 1
    fi
}

# A deb-src-only entry for Debian trixie, with the URI and keyring of the
# system's own stanza (bookworm's or trixie's): bookworm has no SDL3 source
# package. Binary trixie packages would replace bookworm's libc, so there is
# no "deb" line.
add_trixie_source_entry() {
    local list=/etc/apt/sources.list.d/nalvu-trixie-src.sources
    [ -f "$list" ] && return 0
    local release uri="" signed="" found f
    release=$(debian_release) || return 1
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        # the first stanza whose suites name the release (not -security)
        found=$(awk -v release="$release" '
            BEGIN { RS=""; FS="\n" }
            {
                u=""; s=""; suites=""
                for (i = 1; i <= NF; i++) {
                    if ($i ~ /^URIs:/)      { sub(/^URIs:[ \t]*/, "", $i); u=$i }
                    if ($i ~ /^Suites:/)    { suites=$i " " }
                    if ($i ~ /^Signed-By:/) { sub(/^Signed-By:[ \t]*/, "", $i); s=$i }
                }
                split(u, first, " ")
                if (index(suites, " " release " ")) { print first[1], s; exit }
            }' "$f") || { echo "could not read $f" >&2; return 1; }
        read -r uri signed <<<"$found"
        [ -n "$uri" ] && break
    done
    if [ -z "$uri" ] && [ -f /etc/apt/sources.list ]; then
        uri=$(awk -v release="$release" '$1 == "deb" && $3 == release { for (i = 2; i <= NF; i++) if ($i !~ /^\[/) { print $i; exit } }' \
            /etc/apt/sources.list) || { echo "could not read /etc/apt/sources.list" >&2; return 1; }
    fi
    if [ -z "$uri" ]; then
        echo "ERROR: no Debian $release apt source found to take the mirror from" >&2
        return 1
    fi
    [ -n "$signed" ] || signed=/usr/share/keyrings/debian-archive-keyring.gpg
    echo "adding a deb-src entry for trixie ($list)"
    printf 'Types: deb-src\nURIs: %s\nSuites: trixie\nComponents: main\nSigned-By: %s\n' "$uri" "$signed" |
        $NALVU_SUDO tee "$list" >/dev/null || return 1
    NALVU_APT_UPDATED=0
}
