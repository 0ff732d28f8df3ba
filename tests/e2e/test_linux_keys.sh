# Keys Linux programs share, from the text: next / previous text, Alt+digit, redo, exit.
source "$(dirname "$0")/lib.sh"
e2e_start "$1"
printf 'one\r\n' > one.txt
printf 'two\r\n' > two.txt
printf 'three\r\n' > three.txt
e2e_run_editor one.txt two.txt three.txt
# Each switch is followed by a letter typed at the start of the text it reached.
e2e_keys ctrl+Tab
e2e_type "A"
e2e_keys ctrl+Next
e2e_type "B"
e2e_keys ctrl+Prior
e2e_type "C"
e2e_keys ctrl+shift+Tab
e2e_type "D"
e2e_keys alt+3
e2e_type "E"
e2e_keys ctrl+z ctrl+shift+z
e2e_keys alt+1
e2e_type "F"
e2e_keys ctrl+shift+a
e2e_wait_content one.txt "$(printf 'DFone\r\n')"
e2e_keys ctrl+q
e2e_wait_exit 10
e2e_expect_equal "$(cat one.txt)" "$(printf 'DFone\r\n')" "Ctrl+Shift+Tab and Alt+1 from the text"
e2e_expect_equal "$(cat two.txt)" "$(printf 'ACtwo\r\n')" "Ctrl+Tab and Ctrl+PgUp from the text"
e2e_expect_equal "$(cat three.txt)" "$(printf 'BEthree\r\n')" "Ctrl+PgDn, Alt+3 and Ctrl+Shift+Z"
e2e_finish
