# SIGTERM while a message of the start-up is still up (a FIFO named on the command line): the
# message goes, the editor ends with status 0 and leaves no temporary file.
source "$(dirname "$0")/lib.sh"
e2e_start "$1"
mkfifo pipe

"$QUILLET" pipe >"$WORK/editor.log" 2>&1 &
EDITOR_PID=$!
box=""
for _ in $(seq 100); do
    box=$(xdotool search --onlyvisible --pid "$EDITOR_PID" --name 'Quillet' 2>/dev/null | head -n 1) || true
    [ -n "$box" ] && break
    sleep 0.1
done
[ -n "$box" ] || e2e_fail "no message about the FIFO appeared"
sleep 0.5
kill -TERM "$EDITOR_PID"
status=0
for _ in $(seq 100); do kill -0 "$EDITOR_PID" 2>/dev/null || break; sleep 0.1; done
kill -0 "$EDITOR_PID" 2>/dev/null && e2e_fail "the editor still runs 10 s after SIGTERM"
wait "$EDITOR_PID" || status=$?
EDITOR_PID=""
e2e_expect_equal "$status" "0" "exit status after SIGTERM at the start"
e2e_expect_equal "$(ls "$TMPDIR" | grep '^txt' || true)" "" "temporary files left behind"
e2e_finish
