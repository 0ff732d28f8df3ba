# The View menu's tab entries in the real window after a tab was closed: its Alt+digit key must
# not reload the text that stays active (which would lose the undo history).
source "$(dirname "$0")/lib.sh"
e2e_start "$1"
for name in a b c; do printf '%s' "$name" > "$name.txt"; done

e2e_run_editor a.txt b.txt c.txt
# Open the View menu once so that its tab entries exist, then go to the third text and close it.
e2e_keys alt+v Escape Escape
e2e_refocus
e2e_keys alt+3 ctrl+F4
# Type into the text now active, press the key of the closed tab's entry, and undo the typing.
e2e_keys ctrl+Home
e2e_type "x"
e2e_keys alt+3 ctrl+z ctrl+s
sleep 0.5
e2e_expect_equal "$(cat b.txt)" "b" "the typing undone after the closed tab's key"
e2e_expect_equal "$(cat c.txt)" "c" "the closed text untouched"
e2e_exit_editor
e2e_finish
