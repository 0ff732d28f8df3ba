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
# The screen also lives in a file, for the rows that watch what is drawn.
Xvfb -displayfd 3 -screen 0 1024x768x24 -fbdir "$work" -nolisten tcp >"$work/xvfb.log" 2>&1 &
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
# The copies the killed editor kept would make the next start ask for them back, and that
# question would take the keys meant for the text: they go with it.
stop_editor() {
    kill -KILL "$editor_pid" 2>/dev/null || true
    wait "$editor_pid" 2>/dev/null || true
    editor_pid=""
    rm -rf "$work/xconfig/recovery"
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
    # Timed from the moment the key goes out until the progress window is no longer shown, from
    # one connection to the display: a process started for the key, and a poll started for each
    # look, would add their own start-up to the editor's figure.
    elapsed=$(python3 "$(dirname "$0")/key_until_window_gone.py" alt+a "^Replace action in progress")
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

# A key typed at the end of a 5 MB UTF-8 text on one line against a key typed at the end of the
# same words in lines of about 80 bytes: the processor time of the editor's main thread for each
# key, the median of ten keys typed one at a time.
python3 - "$work" <<'PY'
import sys
words = ["caf\u00e9 ", "\u65e5\u672c ", "editor ", "line ", "na\u00efve ", "keeps ", "every "]
line, lines, size, index = [], [], 0, 0
while size < 5 << 20:
    word = words[index * 5 % 7].encode()
    line.append(word)
    lines.append(word)
    size += len(word)
    if index % 12 == 11:
        lines.append(b"\r\n")
    index += 1
open(sys.argv[1] + "/oneline.txt", "wb").write(b"".join(line))
open(sys.argv[1] + "/lines80.txt", "wb").write(b"".join(lines))
PY
main_thread_cpu() { awk '{ print $1 }' "/proc/$editor_pid/schedstat"; }
key_cpu() { # TEXT: the median processor milliseconds of ten keys typed at its end
    local before costs=()
    start_editor "$1"
    rest 1
    # Without a window manager the focus given at once can be lost while the window is still
    # being set up: it is given again once the editor rests.
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool key --clearmodifiers ctrl+End
    rest 1
    for _ in $(seq 10); do
        before=$(main_thread_cpu)
        xdotool key --clearmodifiers x
        sleep 0.4
        costs+=($(($(main_thread_cpu) - before)))
    done
    stop_editor
    printf '%s\n' "${costs[@]}" | sort -n | awk '{ cost[NR] = $1 } END { printf "%.3f", (cost[5] + cost[6]) / 2 / 1e6 }'
}
long_key=$(key_cpu "$work/oneline.txt")
short_key=$(key_cpu "$work/lines80.txt")
awk -v what="a key at the end of a 5 MB line (CPU)" -v long="$long_key" -v short="$short_key" 'BEGIN {
    if (long == 0 || short == 0) {
        printf "%-40s OVER: the keys did not reach the editor\n", what
        exit
    }
    ratio = long / short
    printf "%-40s %8.3f ms 80-byte %8.3f ms  ratio %6.2f  (target <= 5) %s\n", what, long, short,
        ratio, ratio <= 5 ? "ok" : "OVER" }'

# The copies of a modified text at its rests, on texts of 200 MB (and of 2 GB with
# QUILLET_BENCH_HUGE=1: it loads for a minute and needs about 6 GB): the bytes a rest writes
# against its edit, the longest key round trip through a rest, the peak memory beyond the text's,
# and how long SIGTERM takes 1 s after a key.
kilobytes() { awk -v key="$2:" '$1 == key { print $2 }' "/proc/$1/status"; }
recovery_rows() { # MEGABYTES
    local megabytes=$1 text="$work/rests-$1.txt" folder="$work/xconfig/recovery"
    # Lines of 50 bytes with their CR LF.
    awk -v lines=$((megabytes * 1024 * 1024 / 50)) 'BEGIN { for (i = 0; i < lines; i++) { s = "line " i " of the text typed into at rest"; while (length(s) < 48) s = s "."; printf "%s\r\n", s } }' >"$text"
    local size
    size=$(stat -c %s "$text")
    rm -rf "$folder"
    start_editor "$text"
    # A load that takes long shows the busy dialog soon after the window; loaded once it has gone.
    for _ in $(seq 25); do
        xdotool search --all --onlyvisible --pid "$editor_pid" --name '^Busy' >/dev/null 2>&1 && break
        sleep 0.1
    done
    while xdotool search --all --onlyvisible --pid "$editor_pid" --name '^Busy' >/dev/null 2>&1; do
        sleep 0.2
    done
    xdotool windowfocus --sync "$window" 2>/dev/null || true
    xdotool key --clearmodifiers ctrl+End
    sleep 3
    # The first key makes the edit control count the text's characters per line (the status
    # line's count), which is no copy's: told apart, and the peak counts after it.
    local resident loaded
    loaded=$(kilobytes "$editor_pid" VmRSS)
    xdotool key --clearmodifiers x
    sleep 3
    resident=$(kilobytes "$editor_pid" VmRSS)
    awk -v what="memory of the first key, $megabytes MB" -v extra=$(((resident - loaded) * 1024)) \
        -v size="$size" 'BEGIN { printf "%-40s %8.3f x the text (no target: the count per line)\n", what, extra / size }'
    echo 5 >"/proc/$editor_pid/clear_refs" # the peak counts from here
    # Five rests, each after a word of 10 keys; each rest's bytes against its edit.
    # An entry appended to counts its growth, one written anew (another inode) all its bytes.
    local worst=0 written
    for _ in 1 2 3 4 5; do
        stat -c '%n %i %s' "$folder"/* >"$work/entries-before" 2>/dev/null || : >"$work/entries-before"
        xdotool type --delay 30 "abcdefghij"
        sleep 3
        stat -c '%n %i %s' "$folder"/* >"$work/entries-after" 2>/dev/null || : >"$work/entries-after"
        written=$(awk 'NR == FNR { inode[$1] = $2; size[$1] = $3; next }
            { total += ($1 in inode && inode[$1] == $2) ? $3 - size[$1] : $3 } END { print total + 0 }' \
            "$work/entries-before" "$work/entries-after")
        worst=$(awk -v a="$worst" -v b="$written" 'BEGIN { print (b > a ? b : a) }')
    done
    awk -v what="bytes written per rest, $megabytes MB" -v bytes="$worst" 'BEGIN {
        limit = 2 * 10 + 4096
        printf "%-40s %8d B  for an edit of 10 B  (target <= %d B) %s\n", what, bytes, limit,
            bytes <= limit ? "ok" : "OVER" }'
    # Keys every 50 ms from just before the copy is made (2 s after the last key) to after it.
    xdotool type --delay 30 "abc"
    sleep 1.9
    limit "longest key round trip at a rest, $megabytes MB" \
        "$(python3 "$(dirname "$0")/key_round_trips.py" "$work/Xvfb_screen0" 20 0.05)" 0.05
    local peak
    peak=$(kilobytes "$editor_pid" VmHWM)
    awk -v what="peak memory at rests, $megabytes MB" -v extra=$(((peak - resident) * 1024)) \
        -v size="$size" 'BEGIN {
        printf "%-40s %8.3f x the text beyond its own  (target <= 0.1) %s\n", what, extra / size,
            extra / size <= 0.1 ? "ok" : "OVER" }'
    xdotool key --clearmodifiers x
    sleep 1
    start=$(now)
    kill -TERM "$editor_pid"
    wait "$editor_pid" 2>/dev/null || true
    editor_pid=""
    limit "SIGTERM 1 s after a key, $megabytes MB" "$(seconds_since "$start")" 1
    rm -f "$text"
    rm -rf "$folder"
}
recovery_rows 200
if [ "${QUILLET_BENCH_HUGE:-0}" = 1 ]; then
    recovery_rows 2048
fi
