# What a screen reader finds in the window: named toolbar buttons, the tabs, the text, dialog buttons.
source "$(dirname "$0")/lib.sh"
e2e_own_session_bus "$0" "$@"
e2e_start "$1"
e2e_start_accessibility_bus
dump() {
    /usr/bin/python3 "$(dirname "$0")/atspi_dump.py" "Quillet 16bit" "$1" >"$WORK/tree.txt" 2>"$WORK/dump.log" ||
        e2e_fail "no accessibility tree: $(cat "$WORK/dump.log")"
}
has_line() {
    grep -qxE "$1" "$WORK/tree.txt" || { echo "FAIL: $2; the tree:" >&2; cat "$WORK/tree.txt" >&2; E2E_FAILURES=$((E2E_FAILURES + 1)); }
}

printf 'one\r\n' > one.txt
printf 'two\r\n' > two.txt
printf 'three\r\n' > three.txt
e2e_run_editor one.txt two.txt three.txt
e2e_keys alt+2
dump "page tab [two.txt] selected"
for name in New Close Open Save "Save all" Undo Cut Copy Paste Find "Go to line" Date/time Font; do
    has_line " *push button \[$name\]" "toolbar button \"$name\""
done
for name in "Auto Indent" "Break lines"; do
    has_line " *(check box|toggle button) \[$name\]( selected)?" "toolbar toggle \"$name\""
done
e2e_expect_equal "$(grep -c 'push button \[\]' "$WORK/tree.txt")" "0" "unnamed buttons"
has_line " *page tab list \[Open texts\]" "the tab strip as a page tab list"
has_line " *page tab \[one.txt\]" "first tab, not selected"
has_line " *page tab \[two.txt\] selected" "the active tab selected"
has_line " *page tab \[three.txt\]" "third tab, not selected"
e2e_expect_equal "$(grep -c 'page tab \[.*\] selected' "$WORK/tree.txt")" "1" "selected tabs"
has_line " *[a-z ]+ \[Text\]" "the named edit control"

# A message dialog's buttons are named after their captions without the access-key marks.
e2e_type "more "
e2e_keys alt+f x
e2e_wait_window "If you don't save your texts"
dump "push button [Don't close]"
has_line " *push button \[Yes! Save it!\]" "dialog button Yes"
has_line " *push button \[No. Don't save.\]" "dialog button No"
has_line " *push button \[Don't close\]" "dialog button Don't close"
# The question is the dialog's description; no empty text box or nameless gauge sits beside it.
has_line " *dialog \[If you don't save your texts.*\] \{.*/two.txt has been modified. Do you wish to save it\?\}" "the question read out"
e2e_expect_equal "$(grep -cE '(text|progress bar) \[\]' "$WORK/tree.txt")" "0" "nameless text or gauge objects"
e2e_keys alt+n
e2e_wait_exit 10
e2e_finish
