# Two editors at once: the second start does not offer the texts of the editor that still runs;
# once that one has been killed, the next start offers them.
source "$(dirname "$0")/lib.sh"
e2e_start "$1"
printf 'shared\r\n' > s.txt

e2e_run_editor s.txt
FIRST_PID=$EDITOR_PID
trap 'kill "$FIRST_PID" 2>/dev/null || true; e2e_cleanup' EXIT
e2e_keys ctrl+End
e2e_type "first editor"
e2e_wait_recovery_copies 1
e2e_expect_equal "$(e2e_recovery_copies)" "1" "the first editor's copy"

# A window of its own: without --new-window the start would hand over to the first editor.
e2e_run_editor --new-window
sleep 1.5
e2e_expect_equal "$(xdotool search --onlyvisible --name 'Recover unsaved texts' 2>/dev/null || true)" "" "question while the first editor runs"
# Both windows lie on top of each other with no window manager to tell keys where to go: the
# second editor ends by a signal instead of File > Exit.
e2e_end_by_signal TERM
e2e_expect_equal "$(e2e_recovery_copies)" "1" "the first editor's copy after the second ended"

EDITOR_PID=$FIRST_PID
e2e_end_by_signal KILL
e2e_run_editor
e2e_wait_window "Recover unsaved texts"
e2e_keys alt+y
e2e_refocus
e2e_keys ctrl+s
e2e_wait_content s.txt "$(printf 'shared\r\nfirst editor')"
e2e_expect_equal "$(cat s.txt)" "$(printf 'shared\r\nfirst editor')" "the killed editor's text"
e2e_exit_editor
e2e_finish
