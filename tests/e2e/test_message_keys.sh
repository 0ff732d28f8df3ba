# The save question in the real window answers a plain letter as the button that marks it.
source "$(dirname "$0")/lib.sh"
e2e_start "$1"
printf 'kept' > f.txt

e2e_run_editor f.txt
e2e_type "typed "
e2e_keys ctrl+F4
e2e_wait_window "changes will be gone"
# "n" for "&No. Don't save.": the text closes unsaved, so Exit ends the editor at once.
e2e_keys n
sleep 0.5
e2e_refocus
e2e_expect_equal "$(cat f.txt)" "kept" "the file not saved"
e2e_keys alt+f x
e2e_wait_exit 10
e2e_finish
