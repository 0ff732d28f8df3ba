# SIGTERM while a message of the start-up is still up (a FIFO named on the command line): the
# message goes, the editor ends with status 0 and leaves no temporary file.
source "$(dirname "$0")/lib.sh"
e2e_start "$1"
mkfifo pipe

"$QUILLET" pipe >"$WORK/editor.log" 2>&1 &
EDITOR_PID=$!
e2e_wait_window "Quillet"
e2e_end_by_signal TERM
e2e_expect_equal "$E2E_STATUS" "0" "exit status after SIGTERM at the start"
e2e_expect_no_temp_files "temporary files left behind"
e2e_finish
