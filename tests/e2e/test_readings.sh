# Byte-order marks and UTF-16 in the real window: the mark is no character (Ctrl+Home goes to the
# first real one, typing there keeps the mark first), and a UTF-16 LE file is typed into and
# saved back in its own form, byte for byte.
source "$(dirname "$0")/lib.sh"
e2e_start "$1"
hex() { od -An -tx1 "$1" | tr -d ' \n'; }
# Waits until the file holds the expected bytes (a save may take a moment on a busy machine).
wait_hex() {
    for _ in $(seq 50); do
        [ "$(hex "$1")" = "$2" ] && return 0
        sleep 0.1
    done
}
printf '\xef\xbb\xbfline one\r\nline two\r\n' > marked.txt
# "Größe" and a line break, UTF-16 LE with its mark, and an odd byte at the end.
printf '\xff\xfeG\x00r\x00\xf6\x00\xdf\x00e\x00\r\x00\n\x00\x41' > le.txt

e2e_run_editor "$WORK/marked.txt"
e2e_keys ctrl+End ctrl+Home
e2e_type "é"
e2e_keys ctrl+s
expected=$(printf '\xef\xbb\xbf\xc3\xa9line one\r\nline two\r\n' | od -An -tx1 | tr -d ' \n')
wait_hex marked.txt "$expected"
e2e_expect_equal "$(hex marked.txt)" "$expected" \
    "typed at Ctrl+Home: after the mark, which stays first"
e2e_exit_editor

e2e_run_editor "$WORK/le.txt"
e2e_keys ctrl+Home End
e2e_type "ü"
e2e_keys ctrl+s
expected=$(printf '\xff\xfeG\x00r\x00\xf6\x00\xdf\x00e\x00\xfc\x00\r\x00\n\x00\x41' | od -An -tx1 | tr -d ' \n')
wait_hex le.txt "$expected"
e2e_expect_equal "$(hex le.txt)" "$expected" \
    "a UTF-16 LE text saved as UTF-16 LE with its mark and odd byte"
[ -n "${E2E_SHOT:-}" ] && e2e_screenshot "$E2E_SHOT"
e2e_exit_editor
e2e_finish
