#!/usr/bin/env bash
# The benchmark rows that need the real window: the editor runs on a private Xvfb display and is
# driven with xdotool as a user drives it, each figure beside a tool doing the same work on the
# same data in the same run. Usage: window.sh EDITOR WORKFOLDER
set -euo pipefail
editor=$1
work=$2
mkdir -p "$work/xtmp" "$work/xconfig"
export TMPDIR=$work/xtmp QUILLET_CONFIG_DIR=$work/xconfig
unset QT_QPA_PLATFORM
exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$work/xvfb.log" 2>&1 &
xvfb=$!
exec 3>&-
editor_pid=""
trap 'kill $editor_pid $xvfb 2>/dev/null || true' EXIT
for _ in $(seq 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
export DISPLAY=":$(head -n 1 "$work/display")"

now() { date +%s%N; }
seconds_since() { awk -v start="$1" -v end="$(now)" 'BEGIN { printf "%.3f", (end - start) / 1e9 }'; }
smaller() { awk -v a="$1" -v b="$2" 'BEGIN { print (a < b ? a : b) }'; }
# report WHAT SECONDS REFERENCE-NAME REFERENCE-SECONDS TARGET-RATIO
report() {
    awk -v what="$1" -v s="$2" -v name="$3" -v r="$4" -v target="$5" 'BEGIN {
        ratio = s / r
        printf "%-40s %8.3f s  %-8s %8.3f s  ratio %6.2f  (target <= %s) %s\n", what, s, name, r,
            ratio, target, ratio <= target ? "ok" : "OVER" }'
}
# limit WHAT SECONDS LIMIT-SECONDS
limit() {
    awk -v what="$1" -v s="$2" -v limit="$3" 'BEGIN {
        printf "%-40s %8.3f s  (target <= %s s) %s\n", what, s, limit, s <= limit ? "ok" : "OVER" }'
}
# Starts the editor with the arguments; waits for its main window, gives it the focus.
start_editor() {
    "$editor" --new-window "$@" >"$work/editor.log" 2>&1 &
    editor_pid=$!
    window=""
    for _ in $(seq 1200); do
        window=$(xdotool search --onlyvisible --pid "$editor_pid" --name 'Quillet 16bit' 2>/dev/null | head -n 1) || true
        [ -n "$window" ] && break
        sleep 0.02
    done
    xdotool windowfocus --sync "$window" 2>/dev/null || true
}
stop_editor() {
    kill -KILL "$editor_pid" 2>/dev/null || true
    wait "$editor_pid" 2>/dev/null || true
    editor_pid=""
}
wait_for_window() { # NAME-PATTERN, present or (with "gone") absent
    for _ in $(seq 3000); do
        if [ -n "$(xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1)" ]; then
            [ "${2:-}" = gone ] || return 0
        else
            [ "${2:-}" = gone ] && return 0
        fi
        sleep 0.01
    done
}

# Replace All of 1,000,000 occurrences in 50 MB, from the Find and Replace dialog's keys, until
# the progress window has gone; against sed on the same file, timed between the editor's runs
# so that both see the same load of a shared machine.
awk 'BEGIN { for (i = 0; i < 1000000; i++) { s = "line " i " "; while (length(s) < 48) s = s "a"; printf "%s\r\n", s } }' >"$work/replace.txt"
sed_time=1000000000
best=1000000000
for _ in 1 2 3 4 5; do
    start=$(now)
    sed 's/line/LINE/g' "$work/replace.txt" >/dev/null
    sed_time=$(smaller "$(seconds_since "$start")" "$sed_time")
    start_editor "$work/replace.txt"
    xdotool key --clearmodifiers ctrl+f
    wait_for_window "^Find and Replace"
    xdotool type --delay 20 "line"
    xdotool key --clearmodifiers Tab
    xdotool type --delay 20 "LINE"
    sleep 0.3
    start=$(now)
    xdotool key --clearmodifiers alt+a
    wait_for_window "^Replace action in progress"
    wait_for_window "^Replace action in progress" gone
    elapsed=$(seconds_since "$start")
    best=$(smaller "$elapsed" "$best")
    stop_editor
done
report "Replace All 1,000,000 in 50 MB, window" "$best" sed "$sed_time" 1.5

# 10,000 file names on the command line, to the main window; then SIGTERM until the editor ends.
mkdir -p "$work/many"
for index in $(seq 10000); do printf 'text %d\r\n' "$index" >"$work/many/f$index.txt"; done
start=$(now)
start_editor "$work"/many/f*.txt
limit "10,000 file names to a window" "$(seconds_since "$start")" 10
start=$(now)
kill -TERM "$editor_pid"
wait "$editor_pid" 2>/dev/null || true
editor_pid=""
limit "SIGTERM with 10,000 open texts" "$(seconds_since "$start")" 5
