# kill -TERM ends the editor as a session end: settings written, no temporary file left, status 0;
# the next start offers the modified texts back, and they return modified, with their names.
source "$(dirname "$0")/lib.sh"
e2e_start "$1"
printf 'alpha\r\n' > a.txt

e2e_run_editor a.txt
e2e_keys ctrl+End
e2e_type "typed line"
e2e_keys ctrl+n
e2e_type "untitled words"
e2e_end_by_signal TERM
e2e_expect_equal "$E2E_STATUS" "0" "exit status after SIGTERM"
e2e_expect_no_temp_files "temporary files left behind"
[ -f "$QUILLET_CONFIG_DIR/Quilet16.ini" ] || e2e_fail "no settings were written"
e2e_expect_equal "$(e2e_ini_value "$QUILLET_CONFIG_DIR/Quilet16.ini" Reopen Item0)" "&0 $WORK/a.txt" "reopen list written at the signal"
e2e_expect_equal "$(stat -c %a "$QUILLET_CONFIG_DIR/recovery")" "700" "mode of the recovery folder"
e2e_expect_equal "$(e2e_recovery_copies)" "2" "texts kept for recovery"
e2e_expect_equal "$(cat a.txt)" "$(printf 'alpha\r\n')" "a.txt untouched by the signal"

# The next start asks; Yes brings both back. Ctrl+S only saves a modified text, so the file
# holding the typed text proves the text came back modified and under its own name.
e2e_run_editor
e2e_wait_window "Recover unsaved texts"
[ -n "${E2E_SHOT:-}" ] && e2e_screenshot "${E2E_SHOT%.png}-question.png"
e2e_keys alt+y
e2e_refocus
e2e_expect_equal "$(cat a.txt)" "$(printf 'alpha\r\n')" "a.txt untouched by the recovery"
[ -n "${E2E_SHOT:-}" ] && e2e_screenshot "$E2E_SHOT"
e2e_keys ctrl+s
e2e_wait_content a.txt "$(printf 'alpha\r\ntyped line')"
e2e_expect_equal "$(cat a.txt)" "$(printf 'alpha\r\ntyped line')" "a.txt saved with the recovered text"
e2e_expect_equal "$(e2e_recovery_copies)" "1" "copies once a.txt is saved"
# The untitled text comes next; it asks for a name when it is saved.
e2e_keys F6 ctrl+s
e2e_wait_window "Save"
e2e_type "$WORK/b.txt"
e2e_keys Return
e2e_refocus
e2e_wait_content b.txt "untitled words"
e2e_expect_equal "$(cat b.txt)" "untitled words" "the untitled text came back"
e2e_exit_editor
e2e_expect_equal "$(ls -A "$QUILLET_CONFIG_DIR/recovery")" "" "recovery folder after a normal exit"
e2e_expect_no_temp_files "temporary files left by the recovered session"
e2e_finish
