# Another process puts a link to a victim file in the place of the file that a question is about:
# Yes writes nothing through it, an error names the file, and the text stays open and modified.
source "$(dirname "$0")/lib.sh"
e2e_start "$1"
printf 'victim\r\n' > victim.txt
chmod 0600 victim.txt

# Ends the editor through File > Exit; the text must still be modified, so the close asks first
# ("No. Don't save." drops it).
exit_dropping_the_text() {
    e2e_keys alt+f x
    e2e_wait_window "your changes will be gone"
    e2e_keys alt+n
    e2e_wait_exit 10
}

# "Replace existing file?" of Save As.
printf 'old\r\n' > a.txt
e2e_run_editor
e2e_type "typed text"
e2e_keys ctrl+s
e2e_wait_window "^Save text to a file"
e2e_type "$WORK/a.txt"
e2e_keys Return
e2e_wait_window "^Replace existing file"
ln -sf victim.txt a.txt
e2e_keys alt+y
e2e_wait_message_box "no error after the link was put in place at Replace existing file"
e2e_keys Return
e2e_refocus
e2e_expect_equal "$(cat victim.txt)" "$(printf 'victim\r')" "the victim after Yes at Replace existing file"
e2e_expect_equal "$(readlink a.txt)" "victim.txt" "the link stays where it was put"
exit_dropping_the_text

# The changed-on-disk question of Save, about the file that the text came from.
rm a.txt
printf 'old\r\n' > a.txt
e2e_run_editor a.txt
e2e_keys ctrl+End
e2e_type "mine"
printf 'their change\r\n' > a.txt
e2e_keys ctrl+s
e2e_wait_window "^Replace existing file"
ln -sf victim.txt a.txt
e2e_keys alt+y
e2e_wait_message_box "no error after the link was put in place at the changed-on-disk question"
e2e_keys Return
e2e_refocus
# Back in the window, the name leads to other bytes now: the offer to reload them is declined.
e2e_wait_message_box "no refresh question for the changed file"
e2e_keys alt+n
e2e_refocus
e2e_expect_equal "$(cat victim.txt)" "$(printf 'victim\r')" "the victim after Yes at the changed-on-disk question"
e2e_expect_equal "$(stat -c %a victim.txt)" "600" "the victim's mode"
exit_dropping_the_text
e2e_expect_equal "$(cat victim.txt)" "$(printf 'victim\r')" "the victim at the end"
e2e_finish
