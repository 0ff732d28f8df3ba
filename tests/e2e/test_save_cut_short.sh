# kill -9 while a hard-linked file is saved in place: its old content is whole in a private copy
# beside it, the next start offers that copy, Yes opens it under the file's name, and Ctrl+S puts
# it back whole with nothing left behind.
source "$(dirname "$0")/lib.sh"
e2e_start "$1"

# About 60 MB of CR LF lines under two names: the save keeps both, so it writes in place.
awk 'BEGIN { for (i = 0; i < 1200000; i++) printf "old line %d of the file, which must never be lost\r\n", i }' > big.txt
ln big.txt second-name.txt
e2e_run_editor big.txt
e2e_wait_load
# The copy lives only while the file is written: look for it without starting a process per look,
# so that a busy machine does not miss it. A save that ended unseen (or keys a busy machine lost)
# gets another edit and another save.
shopt -s nullglob dotglob
during=()
for attempt in 1 2 3; do
    old=$(md5sum < big.txt)
    # A busy dialog that a busy machine showed late may have taken the focus with it.
    e2e_refocus
    e2e_keys ctrl+Home
    e2e_type "new "
    e2e_keys ctrl+s
    deadline=$((SECONDS + 10))
    while [ $SECONDS -lt $deadline ]; do
        during=(.big.txt.quillet-old-*)
        # Frozen at once, so that the save cannot finish and take the copy away before the kill.
        [ ${#during[@]} -gt 0 ] && kill -STOP "$EDITOR_PID" && break
    done
    [ ${#during[@]} -gt 0 ] && break
done
shopt -u nullglob dotglob
e2e_end_by_signal KILL
copy=$(ls -A | grep '^\.big\.txt\.quillet-old-' || true)
[ -n "$copy" ] || e2e_fail "no copy of the old content beside the file during the save"
e2e_expect_equal "$(md5sum < "$copy")" "$old" "the copy holds the whole old content"
e2e_expect_equal "$(stat -c %a "$copy")" "600" "the copy is private"
e2e_expect_equal "$(ls "$QUILLET_CONFIG_DIR/saving" | grep -c '\.saving$')" "1" "the save is noted"

e2e_run_editor
e2e_wait_window "Recover unsaved texts"
e2e_keys alt+y
e2e_refocus
# The file may still hold the old bytes (a kill before the in-place write began): the save is done
# once the file was written again and its copy and note are gone.
before=$(stat -c %y big.txt)
e2e_keys ctrl+s
for _ in $(seq 600); do
    [ "$(stat -c %y big.txt)" != "$before" ] && [ "$(md5sum < big.txt)" = "$old" ] &&
        ! ls -A | grep -q '^\.big\.txt\.quillet-' && [ -z "$(ls -A "$QUILLET_CONFIG_DIR/saving")" ] && break
    sleep 0.1
done
e2e_expect_equal "$(md5sum < big.txt)" "$old" "the old content is back in the file"
e2e_expect_equal "$(stat -c %h big.txt)" "2" "the file keeps its second name"
e2e_expect_equal "$(ls -A | grep -c '^\.big\.txt\.quillet-' || true)" "0" "files left beside it"
e2e_expect_equal "$(ls -A "$QUILLET_CONFIG_DIR/saving")" "" "notes left in the register"
e2e_exit_editor
e2e_finish
