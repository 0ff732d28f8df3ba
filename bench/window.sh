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

# F6 and Shift+F6 between two modified 10 MB texts: the processor time the editor spends on the
# two switches (each leaves a modified text, so each writes a temporary copy), against the
# processor time of cp of one of the files. The texts are typed into before each switch, and the
# editor is let rest first, so that the typing and the recovery copies it starts stay outside.
for name in first second; do
    awk 'BEGIN { for (i = 0; i < 200000; i++) { s = "line " i " "; while (length(s) < 48) s = s "a"; printf "%s\r\n", s } }' >"$work/$name.txt"
done
cpu_seconds() { # CPU_COMMAND...: user and system time of the command
    local TIMEFORMAT='%3U %3S' times
    times=$({ time "$@" >/dev/null 2>&1; } 2>&1)
    awk -v t="$times" 'BEGIN { split(t, p, " "); printf "%.4f", p[1] + p[2] }'
}
cp_cpu=1000
for _ in 1 2 3 4 5; do
    cp_cpu=$(smaller "$(cpu_seconds cp "$work/first.txt" "$work/copy.txt")" "$cp_cpu")
done
editor_cpu() { # nanoseconds on a processor, every thread of the editor
    cat /proc/"$editor_pid"/task/*/schedstat 2>/dev/null | awk '{ sum += $1 } END { printf "%d", sum }'
}
# Waits until the editor has used less than a millisecond of processor time in 200 ms.
rest() {
    local before after
    sleep "${1:-0.2}"
    for _ in $(seq 100); do
        before=$(editor_cpu)
        sleep 0.2
        after=$(editor_cpu)
        [ $((after - before)) -lt 1000000 ] && return 0
    done
}
# KEY: the processor seconds that the key's switch took.
switch_cpu() {
    local before
    before=$(editor_cpu)
    xdotool key --clearmodifiers "$1"
    rest 0.3
    awk -v a="$before" -v b="$(editor_cpu)" 'BEGIN { printf "%.4f", (b - a) / 1e9 }'
}
best=1000
start_editor "$work/first.txt" "$work/second.txt"
rest 1
# The best of five rounds: the copies' writes cost what the machine's memory allows at the time.
for _ in 1 2 3 4 5; do
    xdotool type --delay 20 "x"
    rest 2.5 # the recovery copy of the typed text is written after two seconds of rest
    forth=$(switch_cpu F6)
    xdotool type --delay 20 "y"
    rest 2.5
    back=$(switch_cpu shift+F6)
    best=$(smaller "$(awk -v a="$forth" -v b="$back" 'BEGIN { print a + b }')" "$best")
done
stop_editor
report "F6 + Shift+F6, two modified 10 MB (CPU)" "$best" cp "$cp_cpu" 3
