# Options > Line numbers: a margin of numbers beside the text, stored in [Prefs], and no trace of
# it once it is off again. Set E2E_SHOT to keep a screenshot with the numbers and the caret on
# the line Go to Line went to.
source "$(dirname "$0")/lib.sh"
e2e_start "$1"
for line in $(seq 1 40); do printf 'line %d\r\n' "$line"; done > f.txt

e2e_run_editor f.txt
eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
# The lower part of the text, below the first line (where the caret blinks) and above the
# status bar.
TEXT_AREA="$X $((Y + 110)) $WIDTH $((HEIGHT - 150))"
e2e_screen_copy "$WORK/off.xwd"

e2e_keys alt+o n
e2e_keys ctrl+g
e2e_wait_window "^Go to Line"
e2e_type "12"
e2e_keys Return
e2e_refocus
e2e_screen_copy "$WORK/on.xwd"
[ -n "${E2E_SHOT:-}" ] && e2e_screenshot "$E2E_SHOT"
[ "$(e2e_dark_changes "$WORK/off.xwd" "$WORK/on.xwd" $TEXT_AREA)" -gt 0 ] ||
    e2e_fail "nothing changed in the text with line numbers on"
# The numbers stand left of the text: its left band gains ink.
[ "$(e2e_dark_changes "$WORK/off.xwd" "$WORK/on.xwd" "$X" $((Y + 110)) 14 $((HEIGHT - 150)))" -gt 0 ] ||
    e2e_fail "no numbers left of the text"

e2e_keys alt+o n
e2e_keys ctrl+Home
sleep 0.5
e2e_screen_copy "$WORK/off-again.xwd"
e2e_expect_equal "$(e2e_dark_changes "$WORK/off.xwd" "$WORK/off-again.xwd" $TEXT_AREA)" "0" \
    "dark pixels changed once the numbers are off again"

# Kept across a restart.
e2e_keys alt+o n
e2e_exit_editor
e2e_expect_equal "$(e2e_ini_value "$QUILLET_CONFIG_DIR/Quilet16.ini" Prefs LineNumbers)" "1" "[Prefs] LineNumbers"
e2e_run_editor f.txt
e2e_screen_copy "$WORK/restarted.xwd"
[ "$(e2e_dark_changes "$WORK/off.xwd" "$WORK/restarted.xwd" "$X" $((Y + 110)) 14 $((HEIGHT - 150)))" -gt 0 ] ||
    e2e_fail "no numbers after the restart"
e2e_keys alt+o n
e2e_exit_editor
e2e_expect_equal "$(e2e_ini_value "$QUILLET_CONFIG_DIR/Quilet16.ini" Prefs LineNumbers)" "0" "[Prefs] LineNumbers once off"
e2e_finish
