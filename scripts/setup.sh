#!/usr/bin/env bash
# Installs the Debian packages the build needs, only when one is missing. Idempotent.
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config libgtest-dev libgmock-dev locales libfontconfig-dev libbenchmark-dev hershey-fonts-data
          qt6-base-dev qt6-tools-dev libqt6opengl6-dev fonts-ipafont-gothic xdg-utils python3-olefile libfreetype-dev qt6-translations-l10n python3-ezdxf
          libqt6svg6 libpoppler-qt6-dev clang libclang-rt-14-dev)

# The locks apt-get and dpkg take. Another install (a second terminal, unattended upgrades) may
# hold them; apt-get's own lock timeout covers dpkg's but not the package lists', so the wait is
# ours, for all of them alike.
package_locks=(/var/lib/apt/lists/lock /var/lib/dpkg/lock-frontend /var/lib/dpkg/lock /var/cache/apt/archives/lock)
lock_wait_seconds=600

# The process that holds one of the package locks, by the kernel's table of file locks (apt and
# dpkg lock with fcntl, which /proc/locks lists); nothing when none is held. The table names a
# file by device and inode, and the device it gives is not stat's on every file system (btrfs):
# the inode is matched, and a holder it names must have the lock file open.
lock_holder() {
    local lock inode pid fd
    for lock in "${package_locks[@]}"; do
        inode=$(stat -c %i "$lock" 2>/dev/null) || continue
        for pid in $(awk -v inode="$inode" '!/->/ { n = split($6, id, ":"); if (id[n] == inode) print $5 }' /proc/locks); do
            # An open-file lock names no process.
            [ "$pid" = -1 ] && { echo "unknown"; return 0; }
            for fd in /proc/"$pid"/fd/*; do
                [ "$(readlink "$fd" 2>/dev/null)" = "$lock" ] && { echo "$pid"; return 0; }
            done
        done
    done
    return 1
}

# Runs apt-get with its arguments once no other install holds the locks, waiting for one that
# does (saying so once) up to lock_wait_seconds in all. A lock taken between the look and the
# run fails apt-get; then it waits again.
apt_get() {
    local deadline=$((SECONDS + lock_wait_seconds)) said= holder
    while :; do
        while holder=$(lock_holder); do
            if [ $SECONDS -ge $deadline ]; then
                echo "Another package install (process $holder) still holds the package manager's locks after ${lock_wait_seconds} s; try again once it has finished." >&2
                return 1
            fi
            if [ -z "$said" ]; then
                echo "Waiting for another package install (process $holder) to finish..."
                said=1
            fi
            sleep 2
        done
        apt-get "$@" && return 0
        lock_holder >/dev/null && [ $SECONDS -lt $deadline ] || return 1
    done
}

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt_get update -qq
    apt_get install -y -qq --no-install-recommends "${missing[@]}"
fi

# A locale with a decimal comma, so the tests can show that number text ignores the locale.
if ! locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$'; then
    localedef -i de_DE -f UTF-8 de_DE.UTF-8
fi
