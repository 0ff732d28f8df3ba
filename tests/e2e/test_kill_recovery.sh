# kill -9 after the text has rested: the copy written at the rest comes back at the next start;
# once the text is saved, the start after the next kill has nothing to offer.
source "$(dirname "$0")/lib.sh"
e2e_start "$1"
printf 'kept\r\n' > k.txt

e2e_run_editor k.txt
e2e_keys ctrl+End
e2e_type "rested"
e2e_wait_recovery_copies 1
e2e_end_by_signal KILL
e2e_expect_equal "$(e2e_recovery_copies)" "1" "copy written at the rest"

e2e_run_editor
e2e_wait_window "Recover unsaved texts"
e2e_keys alt+y
e2e_refocus
e2e_keys ctrl+s
e2e_wait_content k.txt "$(printf 'kept\r\nrested')"
e2e_expect_equal "$(cat k.txt)" "$(printf 'kept\r\nrested')" "the rested text came back under its name"
e2e_end_by_signal KILL

# Saved before the kill: nothing to offer, nothing left but the dead session's lock.
e2e_run_editor
sleep 1
e2e_expect_equal "$(xdotool search --onlyvisible --name 'Recover unsaved texts' 2>/dev/null || true)" "" "question without texts"
e2e_expect_equal "$(e2e_recovery_copies)" "0" "copies once the text was saved"
e2e_exit_editor
e2e_expect_equal "$(ls -A "$QUILLET_CONFIG_DIR/recovery")" "" "recovery folder after a normal exit"
e2e_finish
