# A load that runs out of memory (the editor started under `prlimit --as`): the editor neither
# crashes nor shows the part of the text it could take; the tab stays empty, and what is typed
# into it does not replace the file without a question. At the start and by File > Open.
source "$(dirname "$0")/lib.sh"
# An address sanitizer reserves terabytes of address space for itself and ends the process where
# an allocation fails: a limit on the address space cannot be tried on such a build.
if ldd "$1" | grep -q libasan; then
    echo "skipped: a sanitizer build"
    exit 0
fi
e2e_start "$1"

# One malloc arena: threads started later then take no address space of their own beyond
# their stacks, and what is measured here holds for the runs under the limit.
export MALLOC_ARENA_MAX=1
# How much address space the editor takes for itself, with an empty text.
e2e_run_editor
own=$(awk '/^VmPeak:/ { print $2 * 1024 }' "/proc/$EDITOR_PID/status")
e2e_exit_editor
# 75 MB of LF-only lines: the text grows by a third as they become CR LF, and its line list
# takes as much again. The limit leaves room for the file, not for all that.
head -c 75000000 < <(yes ab) > lf.txt
sum=$(md5sum < lf.txt)
limit=$((own + 150 * 1024 * 1024))

# Types into the empty tab and saves: the editor must ask before replacing the file; No keeps it.
type_and_save() {
    e2e_keys ctrl+End
    e2e_type "x"
    e2e_keys ctrl+s
    e2e_wait_message_box "$1: saving the empty tab replaced the file without a question"
    e2e_keys alt+n
    e2e_refocus
    kill -0 "$EDITOR_PID" 2>/dev/null || e2e_fail "$1: the editor ended"
    e2e_expect_equal "$(md5sum < lf.txt)" "$sum" "$1: lf.txt after the failed load"
}

# Ends the editor; the typed text is not saved.
exit_without_saving() {
    e2e_keys alt+f x
    e2e_wait_message_box "no question about the typed text at the exit"
    e2e_keys alt+n
    e2e_wait_exit 10
}

# A text this large loads after the window is shown.
E2E_WRAPPER="prlimit --as=$limit" e2e_run_editor lf.txt
e2e_wait_message_box "no message about the file that could not be loaded"
kill -0 "$EDITOR_PID" 2>/dev/null || e2e_fail "the editor ended at the start"
e2e_keys Return
e2e_refocus
type_and_save "at the start"

exit_without_saving

# File > Open in an editor started with an empty text: the same refusal, in the new tab.
E2E_WRAPPER="prlimit --as=$limit" e2e_run_editor
e2e_keys ctrl+o
e2e_wait_window "Open"
e2e_type "$WORK/lf.txt"
e2e_keys Return
e2e_wait_message_box "no message about the file that could not be opened"
e2e_keys Return
e2e_refocus
type_and_save "File > Open"
exit_without_saving
e2e_finish
