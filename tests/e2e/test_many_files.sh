# Ten thousand file names on the command line: the window comes up in seconds with a tab for
# each, and SIGTERM ends the editor soon after (once this took minutes, and ending never came).
source "$(dirname "$0")/lib.sh"
e2e_start "$1"
mkdir many
for index in $(seq 10000); do printf 'text %d\r\n' "$index" > "many/f$index.txt"; done
started=$(date +%s%N)
e2e_run_editor many/f*.txt
opened_ms=$(( ($(date +%s%N) - started) / 1000000 ))
# Generous for a loaded machine; the figure itself is in `make bench`.
[ "$opened_ms" -lt 30000 ] || e2e_fail "10,000 names took $opened_ms ms to a window"
[ -n "${E2E_SHOT:-}" ] && e2e_screenshot "$E2E_SHOT"
e2e_expect_equal "$(ls "$TMPDIR" | grep -c '^txt')" "10000" "a temporary file for each text"
started=$(date +%s%N)
kill -TERM "$EDITOR_PID"
for _ in $(seq 200); do
    kill -0 "$EDITOR_PID" 2>/dev/null || break
    sleep 0.05
done
ended_ms=$(( ($(date +%s%N) - started) / 1000000 ))
kill -0 "$EDITOR_PID" 2>/dev/null && e2e_fail "the editor still runs $ended_ms ms after SIGTERM"
EDITOR_PID=""
e2e_expect_equal "$(ls "$TMPDIR" | grep -c '^txt' || true)" "0" "every temporary file deleted at the end"
e2e_finish
