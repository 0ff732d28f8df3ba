# Regular expressions in the real window: the Settings menu's item switches the mode and the
# caption, Replace All with groups goes over two open texts, Undo takes back the one shown, and
# the mode and the pattern are stored.
source "$(dirname "$0")/lib.sh"
e2e_start "$1"
printf 'mail joe@home\r\n' > a.txt
printf 'ann@work and bob@site\r\n' > b.txt
# The dialog kept clear of the main window's text.
printf '[Find]\r\nLeft=560\r\nTop=300\r\n' > "$QUILLET_CONFIG_DIR/QuilMINI.ini"

e2e_run_editor a.txt b.txt
e2e_keys ctrl+f
e2e_wait_window "^Find and Replace"
dialog=$(xdotool search --onlyvisible --name '^Find and Replace' | head -n 1)
# The Settings button (the sixth of the button bar beside the 328-pixel panel), then the item.
xdotool mousemove --window "$dialog" 390 161 click 1
sleep 0.5
e2e_keys r
sleep 0.3
e2e_expect_equal "$(xdotool getwindowname "$dialog")" "Find and Replace (regular expressions)" \
    "the caption tells the mode"

# The click left the keyboard at the button: back to the find box by its label's key.
xdotool windowfocus "$dialog"
e2e_keys alt+t
e2e_type '([a-z]+)@([a-z]+)'
e2e_keys Tab
e2e_type '$2 at $1'
e2e_replace_all_in_all_texts "$dialog"
# The search ends in the second text: save it, take the Replace All back, save it again.
e2e_keys ctrl+s
e2e_wait_content b.txt $'work at ann and site at bob\r'
e2e_expect_equal "$(tr -d '\r' < b.txt)" "work at ann and site at bob" "the second text replaced"
e2e_keys ctrl+z ctrl+s
e2e_wait_content b.txt $'ann@work and bob@site\r'
e2e_expect_equal "$(tr -d '\r' < b.txt)" "ann@work and bob@site" "Undo takes the replacements back"
e2e_keys ctrl+Prior ctrl+s
e2e_wait_content a.txt $'mail home at joe\r'
e2e_expect_equal "$(tr -d '\r' < a.txt)" "mail home at joe" "the first text replaced"
e2e_exit_editor
ini=$(tr -d '\r' < "$QUILLET_CONFIG_DIR/QuilMINI.ini")
e2e_expect_equal "$(e2e_ini_value <(echo "$ini") Find RegularExpressions)" "1" "the mode is stored"
e2e_expect_equal "$(e2e_ini_value <(echo "$ini") Find Find0)" '([a-z]+)@([a-z]+)' "the pattern as typed"
e2e_expect_equal "$(e2e_ini_value <(echo "$ini") Find Replace0)" '$2 at $1' "the replacement as typed"
e2e_finish
