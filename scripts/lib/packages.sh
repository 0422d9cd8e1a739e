# Debian package helpers shared by the scripts that install packages.
# Source it from a script running under `set -euo pipefail`; it defines
#   missing_packages NAME...   print the names that are not installed, one a line
#   install_packages NAME...   install exactly those that are missing
# Both stop the calling script (non-zero status, apt's own message) on failure.

NALVU_SUDO=""
[ "$(id -u)" -eq 0 ] || NALVU_SUDO="sudo"
NALVU_APT_UPDATED=${NALVU_APT_UPDATED:-0}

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
    installed=$(awk '$2 ~ /^ii/ { print $1 }' <<<"$listing")
    for p in "$@"; do
        grep -qx -- "$p" <<<"$installed" || printf '%s\n' "$p"
    done
}

apt_update_once() {
    if [ "$NALVU_APT_UPDATED" -eq 0 ]; then
        echo "apt-get update"
        $NALVU_SUDO apt-get update -qq
        NALVU_APT_UPDATED=1
    fi
}

install_packages() {
    # A command substitution, not a process substitution: a failure of the
    # check stops the script instead of reading as an empty list.
    local list
    list=$(missing_packages "$@")
    [ -n "$list" ] || return 0
    local -a missing
    mapfile -t missing <<<"$list"
    apt_update_once
    echo "installing ${#missing[@]} Debian packages: ${missing[*]}"
    DEBIAN_FRONTEND=noninteractive $NALVU_SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
    list=$(missing_packages "${missing[@]}")
    if [ -n "$list" ]; then
        echo "still not installed after apt-get: $(tr '\n' ' ' <<<"$list")" >&2
        return 1
    fi
}
