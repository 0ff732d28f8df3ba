# UTF-8 texts in the real window: shown and typed as UTF-8, saved byte for byte, read the other
# way through Options > UTF-8; and no save over a file that another program changed unasked.
source "$(dirname "$0")/lib.sh"
e2e_start "$1"
printf 'Caf\xc3\xa9 cr\xc3\xa8me, Gr\xc3\xbc\xc3\x9fe\r\n\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\r\n' > utf8.txt
hex() { od -An -tx1 "$1" | tr -d ' \n'; }

e2e_run_editor "$WORK/utf8.txt"
[ -n "${E2E_SHOT:-}" ] && e2e_screenshot "$E2E_SHOT"
e2e_keys ctrl+End
e2e_type "ünï"
e2e_keys ctrl+s
sleep 0.5
e2e_expect_equal "$(hex utf8.txt)" \
    "$(printf 'Caf\xc3\xa9 cr\xc3\xa8me, Gr\xc3\xbc\xc3\x9fe\r\n\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\r\n\xc3\xbcn\xc3\xaf' | od -An -tx1 | tr -d ' \n')" \
    "typed characters saved as UTF-8 behind the untouched bytes"

# Options > UTF-8 reads the same bytes as Windows-1252: what is typed now is one byte each.
e2e_keys alt+o u
e2e_type "é"
e2e_keys ctrl+s
sleep 0.5
e2e_expect_equal "$(hex utf8.txt)" \
    "$(printf 'Caf\xc3\xa9 cr\xc3\xa8me, Gr\xc3\xbc\xc3\x9fe\r\n\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\r\n\xc3\xbcn\xc3\xaf\xe9' | od -An -tx1 | tr -d ' \n')" \
    "after the switch a typed e acute is the Windows-1252 byte"

# Another program writes the file; a save asks first, and No leaves that program's content.
printf 'their version\r\n' > utf8.txt
e2e_type "x"
e2e_keys ctrl+s
e2e_wait_window "^Replace existing file"
e2e_keys alt+n
e2e_refocus
e2e_expect_equal "$(cat utf8.txt)" "$(printf 'their version\r\n')" "No keeps the other program's file"
e2e_keys ctrl+s
e2e_wait_window "^Replace existing file"
e2e_keys alt+y
e2e_refocus
sleep 0.5
e2e_expect_equal "$(tail -c 4 utf8.txt | od -An -tx1 | tr -d ' \n')" "c3afe978" "Yes replaces it with the text"
e2e_exit_editor
e2e_finish
