#!/usr/bin/env bash
# Shows that the set-up waits for another package install instead of failing: one package of the
# set-up is removed, a stand-in for another install holds every package-manager lock for a while,
# and setup.sh must say it waits, wait until the locks are free, and then install the package.
# Changes the system's packages: run by hand, as root, on a machine with the Debian mirrors.
set -euo pipefail
cd "$(dirname "$0")/../.."

package=hershey-fonts-data  # a leaf of the set-up's list: nothing else depends on it
hold_seconds=20

[ "$(id -u)" = 0 ] || { echo "run as root" >&2; exit 2; }
dpkg -r "$package" >/dev/null

# The locks are fcntl locks, as apt-get and dpkg take them.
python3 - "$hold_seconds" <<'PY' &
import fcntl, sys, time
held = []
for path in ("/var/lib/apt/lists/lock", "/var/lib/dpkg/lock-frontend", "/var/lib/dpkg/lock",
             "/var/cache/apt/archives/lock"):
    f = open(path, "a")
    fcntl.lockf(f, fcntl.LOCK_EX)
    held.append(f)
time.sleep(float(sys.argv[1]))
PY
holder=$!
sleep 1

start=$SECONDS
output=$(bash scripts/setup.sh 2>&1) || { echo "$output"; echo "FAIL: setup.sh failed" >&2; exit 1; }
waited=$((SECONDS - start))
wait "$holder"
echo "$output"

grep -q "Waiting for another package install (process $holder)" <<<"$output" ||
    { echo "FAIL: setup.sh did not say it waits" >&2; exit 1; }
[ "$waited" -ge $((hold_seconds - 2)) ] || { echo "FAIL: setup.sh did not wait ($waited s)" >&2; exit 1; }
dpkg-query -W -f='${Status}' "$package" | grep -q 'install ok installed' ||
    { echo "FAIL: $package was not installed" >&2; exit 1; }
echo "PASS: setup.sh waited ${waited} s for the locks, then installed $package"
