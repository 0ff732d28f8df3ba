#!/usr/bin/env bash
# Runs the benchmarks of a build folder in a private temporary folder: the offscreen figures,
# then the rows that need the real window (on a private Xvfb display); a whole run ends with the
# rows of the speed table gathered in one place.
set -euo pipefail
build=${1:-build}
shift || true
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
here=$(dirname "$0")
TMPDIR=$work QUILLET_CONFIG_DIR=$work QT_QPA_PLATFORM=offscreen "$build/bench/quillet_bench" "$work" "$@" |
    tee "$work/figures.txt"
# A group chosen by name runs alone; "window" picks the window rows only.
if [ $# -eq 0 ] || [ "$1" = window ]; then
    bash "$here/window.sh" "$build/quillet" "$work" | tee -a "$work/figures.txt"
fi
[ $# -eq 0 ] || exit 0

# The speed table, one row each, in its order; a row that a run did not print says so. A new
# row goes here under the name its benchmark prints.
rows=(
    "F6 + Shift+F6, two modified 10 MB (CPU)"
    "Find across 20 open 10 MB texts"
    "Replace All 1,000,000 in 50 MB, window"
    "Replace All e->E over 120 C headers"
    "open a 5 MB single-line UTF-8 text"
    "End key on that line (CPU)"
    "CPU at rest, caret at the end of it"
    "a key at the end of a 5 MB line (CPU)"
    "10,000 file names to a window"
    "SIGTERM with 10,000 open texts"
    "save 50 MB LF-only, line ends kept (CPU)"
)
echo
echo "speed table:"
over=0
for row in "${rows[@]}"; do
    line=$(grep -F -m 1 -- "$row" "$work/figures.txt" || true)
    if [ -z "$line" ]; then
        printf '%-40s not measured\n' "$row"
        over=$((over + 1))
        continue
    fi
    echo "$line"
    case $line in *OVER*) over=$((over + 1)) ;; esac
done
if [ "$over" -eq 0 ]; then
    echo "every row within its target"
else
    echo "$over of ${#rows[@]} rows over their target or not measured"
fi
