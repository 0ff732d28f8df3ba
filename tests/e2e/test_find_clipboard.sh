# The find box's paste key in the real window: a copied tab arrives in the box's escape notation,
# the search finds the copied text, and the history keeps the notation.
source "$(dirname "$0")/lib.sh"
e2e_start "$1"
printf 'x a\tb y\r\n' > f.txt

e2e_run_editor f.txt
# Copy "a", the tab and "b" from the text, then leave the selection.
e2e_keys ctrl+Home Right Right shift+Right shift+Right shift+Right ctrl+c Right
e2e_keys ctrl+f
e2e_wait_window "^Find and Replace"
e2e_keys ctrl+a shift+Insert Return
sleep 0.5
e2e_keys Escape
e2e_refocus
e2e_type "Z"
e2e_keys ctrl+s
e2e_wait_content f.txt $'x Z y\r'
e2e_expect_equal "$(tr -d '\r' < f.txt)" "x Z y" "the pasted text found and typed over"
e2e_exit_editor
e2e_expect_equal "$(e2e_ini_value <(tr -d "\r" < "$QUILLET_CONFIG_DIR/QuilMINI.ini") Find Find0)" 'a\tb' \
    "the box held the escape notation"
e2e_finish
