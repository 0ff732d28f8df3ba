# Find and Replace in the real window: typed letter case against the history, the selection's
# colours on the screen, and the dialog's title as the window manager sees it.
source "$(dirname "$0")/lib.sh"
e2e_start "$1"
printf 'FOOBAR foobar FOOBAR\r\n' > f.txt
# Histories that hold the texts about to be typed, in other letter case; the dialog kept clear of
# the text so that the screen shows the selection.
printf '[Find]\r\nLeft=560\r\nTop=380\r\nFind0=FOOBAR\r\nReplace0=XYZ\r\n' > "$QUILLET_CONFIG_DIR/QuilMINI.ini"

e2e_run_editor f.txt
xdotool windowmove "$WINDOW" 0 0
sleep 0.5
e2e_screen_copy before.xwd

e2e_keys ctrl+f
e2e_wait_window "^Find and Replace"
e2e_expect_equal "$(xdotool getwindowname "$(xdotool search --onlyvisible --name 'Find and Replace' | head -n 1)")" \
    "Find and Replace" "the dialog's title is its caption alone"
# Case sensitive on (two Tabs from the find box), back to the find box, then "foobar" + Enter.
e2e_keys Tab Tab space shift+Tab shift+Tab
e2e_type "foobar"
e2e_keys Return
sleep 0.5
e2e_screen_copy found.xwd
# Where the main window changed (the found word, the caret, the status bar), the selection must
# stand out from the silver background: hundreds of the changed pixels are dark.
eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
contrasting=$(e2e_dark_changes before.xwd found.xwd "$X" "$Y" "$WIDTH" "$HEIGHT")
[ "$contrasting" -gt 300 ] ||
    e2e_fail "finding a word drew only $contrasting pixels that stand out from the background"

# Typing replaces the found word.
e2e_keys Escape
e2e_refocus
e2e_type "1"
# Replacing: "FOOBAR" with "xyz" typed, Enter, then Replace All.
e2e_keys ctrl+f
e2e_wait_window "^Find and Replace"
e2e_keys ctrl+a
e2e_type "FOOBAR"
e2e_keys Tab
e2e_type "xyz"
e2e_keys Return alt+a
sleep 0.5
e2e_keys Escape
e2e_refocus
e2e_keys ctrl+s
e2e_wait_content f.txt $'xyz 1 xyz\r'
e2e_expect_equal "$(tr -d '\r' < f.txt)" "xyz 1 xyz" "found and replaced as typed, case sensitive"
e2e_exit_editor
e2e_expect_equal "$(e2e_ini_value <(tr -d "\r" < "$QUILLET_CONFIG_DIR/QuilMINI.ini") Find Find0)" "FOOBAR" "find history"
e2e_expect_equal "$(e2e_ini_value <(tr -d "\r" < "$QUILLET_CONFIG_DIR/QuilMINI.ini") Find Replace0)" "xyz" \
    "replace history keeps the typed case"
e2e_finish
