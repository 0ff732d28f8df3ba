# Five thousand file names on the command line: the window comes up in seconds with a tab for
# each, and SIGTERM ends the editor soon after (once 3,000 names took 25 s to a window and
# ending 10,000 texts never came).
source "$(dirname "$0")/lib.sh"
e2e_start "$1"
mkdir many
for index in $(seq 5000); do printf 'text %d\r\n' "$index" > "many/f$index.txt"; done
started=$(date +%s%N)
"$QUILLET" many/f*.txt >"$WORK/editor.log" 2>&1 &
EDITOR_PID=$!
WINDOW=""
WINDOW=$(e2e_main_window_of "$EDITOR_PID" 600 0.1)
opened_ms=$(( ($(date +%s%N) - started) / 1000000 ))
[ -n "$WINDOW" ] || e2e_fail "no window $opened_ms ms after starting with 5,000 names"
# Generous for a loaded machine (the figures are in `make bench`), far below what a cost per
# name that grows with the names open gave.
[ "$opened_ms" -lt $((20000 * ${E2E_TIME_SCALE:-1})) ] || e2e_fail "5,000 names took $opened_ms ms to a window"
[ -n "${E2E_SHOT:-}" ] && e2e_screenshot "$E2E_SHOT"
e2e_expect_equal "$(ls "$TMPDIR" | grep -c '^txt')" "5000" "a temporary file for each text"
started=$(date +%s%N)
kill -TERM "$EDITOR_PID"
for _ in $(seq 600); do
    kill -0 "$EDITOR_PID" 2>/dev/null || break
    sleep 0.05
done
ended_ms=$(( ($(date +%s%N) - started) / 1000000 ))
kill -0 "$EDITOR_PID" 2>/dev/null && e2e_fail "the editor still runs $ended_ms ms after SIGTERM"
EDITOR_PID=""
e2e_expect_no_temp_files "temporary files left at the end"
e2e_finish
