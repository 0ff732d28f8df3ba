#!/usr/bin/env bash
# Runs the benchmarks of a build folder in a private temporary folder.
set -euo pipefail
build=${1:-build}
shift || true
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
TMPDIR=$work QUILLET_CONFIG_DIR=$work QT_QPA_PLATFORM=offscreen "$build/bench/quillet_bench" "$work" "$@"
