# A recovered text is the lost one: a file that another program rewrote after the crash gets
# the changed-on-disk question at Save (and is named in the recovery question), and a CR-only
# file keeps its line ends with "Keep each file's line ends".
source "$(dirname "$0")/lib.sh"
e2e_start "$1"
printf 'alpha\r\n' > a.txt
printf 'one\rtwo' > cr.txt
printf '[Prefs]\r\nKeepLineEnds=1\r\n' > "$QUILLET_CONFIG_DIR/Quilet16.ini"

e2e_run_editor a.txt cr.txt
e2e_keys ctrl+End
e2e_type "C"
e2e_keys F6 ctrl+End
e2e_type "A"
e2e_wait_recovery_copies 2
sleep 0.5
e2e_end_by_signal KILL
e2e_expect_equal "$(e2e_recovery_copies)" "2" "both texts kept at the rest"
echo OTHER > a.txt

e2e_run_editor
e2e_wait_window "Recover unsaved texts"
[ -n "${E2E_SHOT:-}" ] && e2e_screenshot "${E2E_SHOT%.png}-question.png"
e2e_keys alt+y
e2e_refocus
# The first file named is active at the start and comes back first: a.txt, then cr.txt. The
# recovery question told of the other program's change: no second word of it until Save.
[ -n "${E2E_SHOT:-}" ] && e2e_screenshot "$E2E_SHOT"
e2e_keys ctrl+s
e2e_wait_window "^Replace existing file"
e2e_keys alt+n
e2e_refocus
e2e_expect_equal "$(cat a.txt)" "OTHER" "No keeps the file another program wrote after the crash"
e2e_keys ctrl+s
e2e_wait_window "^Replace existing file"
e2e_keys alt+y
e2e_refocus
e2e_wait_content a.txt "$(printf 'alpha\r\nC')"
e2e_expect_equal "$(cat a.txt)" "$(printf 'alpha\r\nC')" "Yes saves the recovered text"
e2e_keys F6 ctrl+s
e2e_wait_content cr.txt "$(printf 'one\rtwoA')"
e2e_expect_equal "$(od -An -c cr.txt | tr -s ' ')" "$(printf 'one\rtwoA' | od -An -c | tr -s ' ')" "CR-only line ends kept at Save"
e2e_exit_editor
e2e_finish
