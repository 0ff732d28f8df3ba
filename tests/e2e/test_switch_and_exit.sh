# Two files and -w: F6 switches, typing works, File > Exit ends the editor, no temporary file stays.
source "$(dirname "$0")/lib.sh"
e2e_start "$1"
printf 'alpha\r\n' > a.txt
printf 'beta\r\n' > b.txt

e2e_run_editor -w a.txt b.txt
e2e_keys F6
e2e_type "typed "
e2e_keys F6
# b.txt was modified, so leaving it stored its text in its temporary file.
e2e_expect_equal "$(cat "$TMPDIR"/txt* | tr -d '\r' | sort)" "$(printf 'alpha\ntyped beta')" "texts in the temporary files"
e2e_keys shift+F6
[ -n "${E2E_SHOT:-}" ] && e2e_screenshot "$E2E_SHOT"
# b.txt is modified: Exit asks, "No. Don't save." leaves it as it was on disk.
e2e_keys alt+f x
e2e_wait_window "If you don't save your texts"
e2e_keys alt+n
e2e_wait_exit 10

e2e_expect_no_temp_files "temporary files left behind"
e2e_expect_equal "$(cat a.txt)" "$(printf 'alpha\r\n')" "a.txt untouched"
e2e_expect_equal "$(cat b.txt)" "$(printf 'beta\r\n')" "b.txt untouched"
e2e_finish
