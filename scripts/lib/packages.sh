# Debian package helpers shared by the scripts that install packages.
# Source it from a script running under `set -euo pipefail`; it defines
#   missing_packages NAME...   print the names that are not installed, one a line
#   install_packages NAME...   install exactly those that are missing
#   apt_update_once            `apt-get update`, at most once per script
#   add_trixie_source_entry    Debian trixie's source packages (SDL3 is built from them)
# Each returns non-zero with a message (apt's own, where apt failed) on
# failure, and checks its own steps, so a failure stops the caller even where
# the caller runs it inside `if` or `||`, which switch `set -e` off.

NALVU_SUDO=""
[ "$(id -u)" -eq 0 ] || NALVU_SUDO="sudo"
NALVU_APT_UPDATED=${NALVU_APT_UPDATED:-0}
# Another install holding dpkg's lock is waited for, not taken as a failure.
NALVU_APT_OPTIONS=(-o DPkg::Lock::Timeout=600)

missing_packages() {
    # dpkg-query exits 1 when some names are unknown to dpkg, as every name is
    # on a new machine: those names are simply missing. Anything above 1 is a
    # real failure and must not read as "nothing installed".
    local listing status=0
    listing=$(dpkg-query -W -f='${Package} ${db:Status-Abbrev}\n' "$@" 2>/dev/null) || status=$?
    if [ "$status" -gt 1 ]; then
        echo "dpkg-query failed with status $status" >&2
        return 1
    fi
    local installed p
    installed=$(awk '$2 ~ /^ii/ { print $1 }' <<<"$listing") || return 1
    for p in "$@"; do
        grep -qx -- "$p" <<<"$installed" || printf '%s\n' "$p"
    done
}

apt_update_once() {
    if [ "$NALVU_APT_UPDATED" -eq 0 ]; then
        echo "apt-get update"
        $NALVU_SUDO apt-get "${NALVU_APT_OPTIONS[@]}" update -qq || return 1
        NALVU_APT_UPDATED=1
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
# system's own bookworm stanza: bookworm has no SDL3 source package. Binary
# trixie packages would replace libc, so there is no "deb" line.
add_trixie_source_entry() {
    local list=/etc/apt/sources.list.d/nalvu-trixie-src.sources
    [ -f "$list" ] && return 0
    local uri="" signed="" found f
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        # the first stanza whose suites name bookworm (not -security)
        found=$(awk '
            BEGIN { RS=""; FS="\n" }
            {
                u=""; s=""; suites=""
                for (i = 1; i <= NF; i++) {
                    if ($i ~ /^URIs:/)      { sub(/^URIs:[ \t]*/, "", $i); u=$i }
                    if ($i ~ /^Suites:/)    { suites=$i }
                    if ($i ~ /^Signed-By:/) { sub(/^Signed-By:[ \t]*/, "", $i); s=$i }
                }
                split(u, first, " ")
                if (suites ~ /[ \t]bookworm([ \t]|$)/) { print first[1], s; exit }
            }' "$f") || { echo "could not read $f" >&2; return 1; }
        read -r uri signed <<<"$found"
        [ -n "$uri" ] && break
    done
    if [ -z "$uri" ] && [ -f /etc/apt/sources.list ]; then
        uri=$(awk '$1 == "deb" && $3 == "bookworm" { for (i = 2; i <= NF; i++) if ($i !~ /^\[/) { print $i; exit } }' \
            /etc/apt/sources.list) || { echo "could not read /etc/apt/sources.list" >&2; return 1; }
    fi
    if [ -z "$uri" ]; then
        echo "ERROR: no Debian bookworm apt source found to take the mirror from" >&2
        return 1
    fi
    [ -n "$signed" ] || signed=/usr/share/keyrings/debian-archive-keyring.gpg
    echo "adding a deb-src entry for trixie ($list)"
    printf 'Types: deb-src\nURIs: %s\nSuites: trixie\nComponents: main\nSigned-By: %s\n' "$uri" "$signed" |
        $NALVU_SUDO tee "$list" >/dev/null || return 1
    NALVU_APT_UPDATED=0
}
