# Editing through the real window: Find, Go to Line, date insertion, Convert and Save.
source "$(dirname "$0")/lib.sh"
e2e_start "$1"
printf 'one two\r\nline two\r\nlast\r\n' > f.txt

e2e_run_editor f.txt
# Find "two": the first match is selected, typing replaces it.
e2e_keys ctrl+f
e2e_wait_window "^Find and Replace"
e2e_type "two"
e2e_keys Return Escape
e2e_refocus
e2e_type "2"
# Go to line 3, insert the date there, then make the whole text upper case.
e2e_keys ctrl+g
e2e_wait_window "^Go to Line"
e2e_type "3"
e2e_keys Return
e2e_refocus
e2e_keys F5
e2e_type " "
e2e_keys ctrl+s
e2e_expect_equal "$(sed -n 1p f.txt | tr -d '\r')" "one 2" "the found text replaced by typing"
e2e_expect_equal "$(sed -n 2p f.txt | tr -d '\r')" "line two" "second line untouched"
line3=$(sed -n 3p f.txt | tr -d '\r')
case "$line3" in
    [0-9]*last) ;;
    *) e2e_expect_equal "$line3" "<date and time> last" "date inserted at the start of line 3" ;;
esac
e2e_keys ctrl+a alt+c u ctrl+s
e2e_expect_equal "$(sed -n 2p f.txt | tr -d '\r')" "LINE TWO" "upper case conversion"
e2e_keys alt+f x
e2e_wait_exit 10
e2e_finish
