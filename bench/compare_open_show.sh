#!/usr/bin/env bash
# Opens and shows the same random drawing in this program (its own .xdf) and in LibreCAD (the
# DXF, printed to PDF by `librecad dxf2pdf`), one after the other on one core, and prints the
# times, peak memories and their ratios:
#
#     bench/compare_open_show.sh [COUNT ...]      (default: 10000 100000 1000000)
#
# Needs a Release build in build/ (scripts/run.sh makes one) and Debian's librecad.
set -euo pipefail
cd "$(dirname "$0")/.."
usage="usage: bench/compare_open_show.sh [COUNT ...]    (1 to 100000000 elements)"
for n in "$@"; do
    [[ $n =~ ^[1-9][0-9]{0,8}$ ]] && ((n <= 100000000)) || { echo "$usage" >&2; exit 2; }
done
build=${BUILD:-build}
openshow=$build/bench/tavKiv_openshow
[ -x "$openshow" ] || cmake --build "$build" --target tavKiv_openshow
command -v librecad >/dev/null || { echo "librecad is not installed (apt-get install librecad)"; exit 1; }
core=${CORE:-1}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
export QT_QPA_PLATFORM=offscreen

printf '%-9s %10s %9s %12s %9s %7s %7s\n' elements ours_s ours_MB librecad_s lc_MB time mem
for n in ${@:-10000 100000 1000000}; do
    python3 bench/random_drawing.py "$n" "$work/d"
    ours=$(taskset -c "$core" "$openshow" "$work/d.xdf" 2>/dev/null)
    ours_s=$(sed -n 's/^open+show \([0-9.]*\) s$/\1/p' <<<"$ours")
    ours_mb=$(sed -n 's/^peak \([0-9.]*\) MB.*/\1/p' <<<"$ours")
    /usr/bin/time -o "$work/time" -f '%e %M' taskset -c "$core" \
        librecad dxf2pdf -a -o "$work/d.pdf" "$work/d.dxf" >/dev/null 2>&1
    theirs=$(tail -1 "$work/time")
    lc_s=${theirs% *}
    lc_mb=$(awk -v k="${theirs#* }" 'BEGIN { printf "%.0f", k / 1024 }')
    printf '%-9s %10s %9s %12s %9s %7.3f %7.2f\n' "$n" "$ours_s" "$ours_mb" "$lc_s" "$lc_mb" \
        "$(awk -v a="$ours_s" -v b="$lc_s" 'BEGIN { print a / b }')" \
        "$(awk -v a="$ours_mb" -v b="$lc_mb" 'BEGIN { print a / b }')"
done
