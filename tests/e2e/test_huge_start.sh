# `quillet huge.txt` with a 2 GB text: the main window comes within 1 s (as with a 1 KB text),
# then the busy dialog with a moving gauge, then the text. Abort during a second such start leaves an editor
# with an Untitled text and the file untouched.
source "$(dirname "$0")/lib.sh"
e2e_start "$1"
head -c 1024 < <(yes 'small text') > small.txt
head -c 2000000000 < <(yes 'a line of a huge text 0123456789') > huge.txt
size=$(stat -c %s huge.txt)

# Starts the editor with the file; WINDOW_MS is the milliseconds until its main window is up.
time_to_window() {
    local start window=""
    start=$(date +%s%N)
    "$QUILLET" "$1" >"$WORK/editor.log" 2>&1 &
    EDITOR_PID=$!
    window=$(e2e_main_window_of "$EDITOR_PID" 400 0.02)
    [ -n "$window" ] || e2e_fail "no main window for $1"
    WINDOW=$window
    WINDOW_MS=$((($(date +%s%N) - start) / 1000000))
    xdotool windowfocus "$window" 2>/dev/null || true
    sleep 0.3
}

time_to_window small.txt
small_ms=$WINDOW_MS
e2e_exit_editor
time_to_window huge.txt
huge_ms=$WINDOW_MS
echo "main window after ${small_ms} ms with a 1 KB text, ${huge_ms} ms with a 2 GB one"
[ "$huge_ms" -le $((small_ms + 1000)) ] || e2e_fail "the window came ${huge_ms} ms after the start"

# The busy dialog, and its gauge moves.
e2e_focus_found "no busy dialog while the text loads" --all --pid "$EDITOR_PID" --name '^Busy'
e2e_screen_copy "$WORK/first.xwd"
sleep 1
[ -n "${E2E_SHOT:-}" ] && e2e_screenshot "$E2E_SHOT"
e2e_screen_copy "$WORK/second.xwd"
cmp -s "$WORK/first.xwd" "$WORK/second.xwd" && e2e_fail "nothing moved on the screen while the text loaded"
# The text comes: the busy dialog goes, and End, a key and Save put the key at the file's end,
# which only a text that is there whole can do.
e2e_wait_load
e2e_keys ctrl+End
e2e_type "!"
e2e_keys ctrl+s
for _ in $(seq 300); do
    [ "$(stat -c %s huge.txt)" != "$size" ] && break
    sleep 0.1
done
sleep 1
e2e_expect_equal "$(tail -c 1 huge.txt)" "!" "the last byte after End, ! and Save"
e2e_expect_equal "$(stat -c %s huge.txt)" "$((size + size / 33 + 1))" "the size of the saved text"
exit_at_once() {
    kill -9 "$EDITOR_PID" 2>/dev/null || true
    wait "$EDITOR_PID" 2>/dev/null || true
    EDITOR_PID=""
}
exit_at_once

# Abort during a second start.
sum=$(md5sum < huge.txt)
time_to_window huge.txt
e2e_focus_found "no busy dialog at the second start" --all --pid "$EDITOR_PID" --name '^Busy'
e2e_keys Return
e2e_refocus
for _ in $(seq 50); do
    xdotool search --onlyvisible --all --pid "$EDITOR_PID" --name '^Busy' >/dev/null 2>&1 || break
    sleep 0.1
done
kill -0 "$EDITOR_PID" 2>/dev/null || e2e_fail "the editor ended at Abort"
# The text left is an empty Untitled one: typed words save under a new name.
e2e_type "after abort"
e2e_keys ctrl+s
e2e_wait_window "Save"
e2e_type "$WORK/new.txt"
e2e_keys Return
e2e_refocus
e2e_wait_content new.txt "after abort"
e2e_expect_equal "$(cat new.txt)" "after abort" "the text after Abort"
e2e_expect_equal "$(md5sum < huge.txt)" "$sum" "huge.txt after Abort"
e2e_exit_editor
e2e_finish
