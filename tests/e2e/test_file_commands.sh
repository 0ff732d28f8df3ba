# File commands through the real window: Open, Save with a backup, Save As of a new text, the close query.
source "$(dirname "$0")/lib.sh"
e2e_start "$1"
printf '[Prefs]\nSaveBackup=1\n' > "$QUILLET_CONFIG_DIR/Quilet16.ini"
printf 'old line\r\n' > notes.txt

e2e_run_editor
# Open through the Open dialog: its file name box has the focus.
e2e_keys ctrl+o
e2e_wait_window "^Open a text file"
e2e_type "$WORK/notes.txt"
e2e_keys Return
e2e_refocus
e2e_type "first"
e2e_keys Return
e2e_type "second "
e2e_keys ctrl+s
e2e_wait_content notes.txt "$(printf 'first\r\nsecond old line\r\n')"
e2e_expect_equal "$(od -An -c notes.txt | tr -s ' ')" "$(printf 'first\r\nsecond old line\r\n' | od -An -c | tr -s ' ')" "saved text with CR LF"
e2e_expect_equal "$(cat notes.bak)" "$(printf 'old line\r\n')" "backup of the old content"

# A new text saved through the Save dialog.
e2e_keys ctrl+n
e2e_type "fresh text"
e2e_keys ctrl+s
e2e_wait_window "^Save text to a file"
e2e_type "$WORK/fresh.txt"
e2e_keys Return
e2e_refocus
e2e_wait_content fresh.txt "fresh text"
e2e_expect_equal "$(cat fresh.txt 2>/dev/null)" "fresh text" "new text saved as fresh.txt"

# Exit with a modified text asks; "Don't close" keeps the editor running.
e2e_keys shift+F6
e2e_type "more "
e2e_keys alt+f x
e2e_wait_window "If you don't save your texts"
e2e_keys Escape
e2e_refocus
kill -0 "$EDITOR_PID" 2>/dev/null || e2e_fail "the editor ended although closing was refused"
e2e_keys alt+f x
e2e_wait_window "If you don't save your texts"
e2e_keys alt+n
e2e_wait_exit 10
e2e_expect_equal "$(tr -d '\r' < notes.txt | head -n 1)" "first" "unsaved changes dropped on request"
e2e_finish
