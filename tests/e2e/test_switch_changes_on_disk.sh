# F6 and Shift+F6 with files changed by another program while their tabs were inactive: a large
# text shows its file as it is now, a small one the copy taken when it was left; what each shows
# is what leaving it writes to its temporary file once it is typed into.
source "$(dirname "$0")/lib.sh"
e2e_start "$1"
awk 'BEGIN { for (i = 0; i < 6000; i++) printf "large line %d\r\n", i }' > a.txt
printf 'small\r\n' > b.txt

e2e_run_editor a.txt b.txt
e2e_wait_load
e2e_keys F6
awk 'BEGIN { for (i = 0; i < 6000; i++) printf "changed line %d\r\n", i }' > a.txt
e2e_keys shift+F6 ctrl+Home
e2e_type "M"
e2e_keys F6
printf 'changed by another program\r\n' > b.txt
e2e_keys shift+F6 F6 ctrl+Home
e2e_type "N"
e2e_keys shift+F6
# The temporary files hold the two texts as they were shown, with the letters typed.
copies=$(for copy in "$TMPDIR"/txt*; do head -c 20 "$copy" | tr -d '\r' | head -n 1; done | sort)
e2e_expect_equal "$copies" "$(printf 'Mchanged line 0\nNsmall')" "the texts shown after the switches"
# Both are modified: Exit asks for each, and "No. Don't save." leaves both files alone.
e2e_keys alt+f x
e2e_wait_message_box "no question for a.txt"
e2e_keys alt+n
e2e_wait_message_box "no question for b.txt"
e2e_keys alt+n
e2e_wait_exit 10
e2e_expect_equal "$(head -n 1 a.txt | tr -d '\r')" "changed line 0" "a.txt as the other program left it"
e2e_expect_equal "$(tr -d '\r' < b.txt)" "changed by another program" "b.txt as the other program left it"
e2e_finish
