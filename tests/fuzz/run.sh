#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build folder for a fixed time each and prints, per target, the
# inputs executed and the findings (inputs that broke a rule or crashed; a target stops at its
# first). Exits 1 when anything was found. Usage: run.sh BUILD_FOLDER SECONDS
set -uo pipefail
build=$(realpath "$1")
seconds=$2
here=$(cd "$(dirname "$0")" && pwd)
# The targets write small files many times a second and flush them: a memory file system keeps
# that off the disk when there is one. A target that stops at a finding leaves its files behind,
# so they all go into a folder of this run.
scratch_parent=${TMPDIR:-/tmp}
if [ -d /dev/shm ] && [ -w /dev/shm ]; then
    scratch_parent=/dev/shm
fi
TMPDIR=$(mktemp -d "$scratch_parent/quillet-fuzz.XXXXXX")
export TMPDIR
trap 'rm -rf "$TMPDIR"' EXIT

total=0
printf '%-14s %12s %9s\n' target executions findings
for exe in "$build"/fuzz_*; do
    [ -x "$exe" ] && [ -f "$exe" ] || continue
    name=${exe##*/fuzz_}
    seeds=$here/corpus/$name
    work=$build/corpus/$name
    findings=$build/findings/$name
    log=$build/logs/$name.log
    rm -rf "$findings"
    mkdir -p "$seeds" "$work" "$findings" "$build/logs"
    "$exe" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$findings/" "$work" "$seeds" >"$log" 2>&1
    status=$?
    executions=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log")
    found=$(find "$findings" -type f | wc -l)
    # A target that failed without leaving an input (it could not start, say) counts too.
    if [ "$status" -ne 0 ] && [ "$found" -eq 0 ]; then
        found=1
    fi
    printf '%-14s %12s %9s\n' "$name" "${executions:-0}" "$found"
    if [ "$found" -gt 0 ]; then
        if grep -q '^\*\*\* rule broken' "$log"; then
            sed -n '/^\*\*\* rule broken/,/^==/p' "$log" | grep -v '^==' | head -12 | sed 's/^/    /'
        else
            grep -m1 -e '^==[0-9]*==ERROR' -e '^SUMMARY' "$log" | sed 's/^/    /'
        fi
        find "$findings" -type f | sed 's/^/    input: /'
        echo "    log: $log"
    fi
    total=$((total + found))
done
[ "$total" -eq 0 ]
