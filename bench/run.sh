#!/usr/bin/env bash
# Runs the benchmarks of a build folder in a private temporary folder: the offscreen figures,
# then the rows that need the real window (on a private Xvfb display).
set -euo pipefail
build=${1:-build}
shift || true
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
TMPDIR=$work QUILLET_CONFIG_DIR=$work QT_QPA_PLATFORM=offscreen "$build/bench/quillet_bench" "$work" "$@"
# A group chosen by name runs alone; "window" picks the window rows only.
if [ $# -eq 0 ] || [ "$1" = window ]; then
    bash "$(dirname "$0")/window.sh" "$build/quillet" "$work"
fi
