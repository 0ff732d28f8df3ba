# Replace All over all open texts in the real window: texts of several kinds (a large file read
# again on entry, a UTF-16 file, a modified text in its temporary copy) are searched where they
# lie; the one with the occurrence is replaced in its own reading and the search ends in the last.
source "$(dirname "$0")/lib.sh"
e2e_start "$1"
printf 'alpha needle\r\n' > a.txt
{ head -c 70000 /dev/zero | tr '\0' 'x'; printf '\nno match here\n'; } > b.txt
printf '\xff\xfeo\x00n\x00e\x00 \x00n\x00e\x00e\x00d\x00l\x00e\x00\r\x00\n\x00' > c.txt
printf 'delta\r\n' > d.txt
cp b.txt b.expected
# The dialog kept clear of the main window's text.
printf '[Find]\r\nLeft=560\r\nTop=300\r\n' > "$QUILLET_CONFIG_DIR/QuilMINI.ini"

e2e_run_editor a.txt b.txt c.txt d.txt
# The first text gets one more needle while shown, then waits in its temporary copy.
e2e_type 'needle '
e2e_keys F6
e2e_keys ctrl+f
e2e_wait_window "^Find and Replace"
dialog=$(xdotool search --onlyvisible --name '^Find and Replace' | head -n 1)
e2e_type 'needle'
e2e_keys Tab
e2e_type 'pin'
e2e_replace_all_in_all_texts "$dialog"
# The search ends in the last text, which it leaves as it was; then the UTF-16 text before it
# and the first text are saved.
e2e_keys ctrl+Prior ctrl+s
sleep 0.5
e2e_expect_equal "$(od -An -tx1 c.txt | tr -d ' \n')" \
    "fffe6f006e0065002000700069006e000d000a00" "the UTF-16 text replaced in its reading"
e2e_keys ctrl+Prior ctrl+Prior ctrl+s
e2e_wait_content a.txt $'pin alpha pin\r'
e2e_expect_equal "$(tr -d '\r' < a.txt)" "pin alpha pin" "the modified text replaced"
e2e_exit_editor
cmp -s b.txt b.expected || e2e_fail "the text without an occurrence was written"
e2e_expect_equal "$(cat d.txt)" $'delta\r' "the last text as it was"
e2e_finish
