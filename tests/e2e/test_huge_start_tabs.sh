# Named files too large to load before the window: the window comes at its stored place and size
# with their tabs, repaints what a move uncovered before the busy dialog shows, and once the load
# is done the first text is active and takes the keys. A switch to the large text, read again,
# repaints likewise, and its Abort brings the first text back.
source "$(dirname "$0")/lib.sh"
e2e_own_session_bus "$0" "$@"
e2e_start "$1"
e2e_start_accessibility_bus

PLACE_LEFT=150 PLACE_TOP=120 PLACE_WIDTH=600 PLACE_HEIGHT=400
store_place() {
    printf '[State]\nFormLeft=%s\nFormTop=%s\nFormRight=%s\nFormBottom=%s\n' \
        "$PLACE_LEFT" "$PLACE_TOP" "$PLACE_WIDTH" "$PLACE_HEIGHT" >"$QUILLET_CONFIG_DIR/Quilet16.ini"
}
busy_shown() {
    xdotool search --all --onlyvisible --pid "$EDITOR_PID" --name '^Busy' >/dev/null 2>&1
}
# Starts the editor with the names; WINDOW_MS is the milliseconds until its main window is up.
start_editor() {
    local start
    store_place
    start=$(date +%s%N)
    "$QUILLET" "$@" >"$WORK/editor.log" 2>&1 &
    EDITOR_PID=$!
    WINDOW=$(e2e_main_window_of "$EDITOR_PID" 500 0.01)
    [ -n "$WINDOW" ] || e2e_fail "no main window for $*"
    WINDOW_MS=$((($(date +%s%N) - start) / 1000000))
}
# No window manager here: the window lies where the editor put it, and a move that takes part of
# it off the screen and back leaves that part for the editor to draw again. first.xwd holds the
# screen before; the label tells the load.
expect_repainted() {
    local dialog=0 dark
    xdotool windowmove "$WINDOW" 900 "$PLACE_TOP"
    xdotool windowmove "$WINDOW" "$PLACE_LEFT" "$PLACE_TOP"
    sleep 0.15
    e2e_screen_copy "$WORK/moved.xwd"
    busy_shown && dialog=1
    dark=$(e2e_dark_changes "$WORK/first.xwd" "$WORK/moved.xwd" "$PLACE_LEFT" "$PLACE_TOP" "$PLACE_WIDTH" "$PLACE_HEIGHT")
    e2e_expect_equal "$dark" "0" "pixels of the window left dark after the move back, $1"
    [ "$dialog" -eq 0 ] ||
        echo "note: the busy dialog was up before the window was checked ($1); the check covers the dialog's time only"
}
# Prints the accessibility tree, without the menus, once it shows a line ending
# with the text.
tree_with() {
    /usr/bin/python3 "$(dirname "$0")/atspi_dump.py" "Quillet 16bit" "$1" "menu bar,popup menu" 2>"$WORK/dump.log" ||
        e2e_fail "no accessibility tree: $(cat "$WORK/dump.log")"
}

printf 'small\r\n' > small.txt
start_editor small.txt
small_ms=$WINDOW_MS
xdotool windowfocus "$WINDOW" 2>/dev/null || true
sleep 0.3
e2e_exit_editor
# The first text is small: the large one is read once, as it is opened, and the first becomes
# the active text again from its own copy.
printf 'two\r\n' > two.txt
head -c 800000000 < <(yes 'a line of a large text 0123456789') > large.txt

start_editor two.txt large.txt
sleep 0.1
e2e_screen_copy "$WORK/first.xwd"
expect_repainted "at the start"
[ -n "${E2E_SHOT:-}" ] && e2e_screenshot "$E2E_SHOT"
echo "main window after ${small_ms} ms with a small text, ${WINDOW_MS} ms with a large one"
[ "$WINDOW_MS" -le $((small_ms + 1000)) ] || e2e_fail "the window came ${WINDOW_MS} ms after the start"
eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
e2e_expect_equal "$X $Y $WIDTH $HEIGHT" "$PLACE_LEFT $PLACE_TOP $PLACE_WIDTH $PLACE_HEIGHT" \
    "the window's place and size"

# While the large text loads, the tab strip holds the named files and no placeholder.
for _ in $(seq 50); do
    busy_shown && break
    sleep 0.1
done
busy_shown || e2e_fail "no busy dialog while the large text loads"
t0=$(date +%s%N)
tree_with "page tab [two.txt]" >"$WORK/loading.txt"
echo "tabs read in $((($(date +%s%N) - t0) / 1000000)) ms while loading"
busy_shown || e2e_fail "the load ended before the tabs were read; make large.txt larger"
grep -q 'page tab \[large.txt\]' "$WORK/loading.txt" || e2e_fail "no tab large.txt while loading: $(cat "$WORK/loading.txt")"
grep -q 'page tab \[two.txt\]$' "$WORK/loading.txt" || e2e_fail "no tab two.txt while loading: $(cat "$WORK/loading.txt")"
e2e_expect_equal "$(grep -c 'page tab \[' "$WORK/loading.txt")" "2" "tabs while loading"

# Once the load is done the first text is the active one, and takes the keys.
for _ in $(seq 600); do
    busy_shown || break
    sleep 0.1
done
busy_shown && e2e_fail "the load did not end within 60 s"
tree_with "page tab [two.txt] selected" >"$WORK/loaded.txt"
grep -q 'page tab \[two.txt\] selected' "$WORK/loaded.txt" || e2e_fail "two.txt is not the active text: $(cat "$WORK/loaded.txt")"
e2e_refocus
e2e_type "x"
e2e_keys ctrl+s
e2e_wait_content two.txt $'xtwo\r'
e2e_expect_equal "$(cat two.txt)" $'xtwo\r' "two.txt after a key and Save"

# A switch to the large text reads it again: the window answers from the start of that load too,
# and Abort brings the text before back.
xdotool key --clearmodifiers alt+2
sleep 0.1
e2e_screen_copy "$WORK/first.xwd"
expect_repainted "at the switch"
e2e_focus_found "no busy dialog at the switch to large.txt" --all --pid "$EDITOR_PID" --name '^Busy'
e2e_keys Return
for _ in $(seq 50); do
    busy_shown || break
    sleep 0.1
done
busy_shown && e2e_fail "the busy dialog stays up after Abort"
tree_with "page tab [two.txt] selected" >"$WORK/aborted.txt"
grep -q 'page tab \[two.txt\] selected' "$WORK/aborted.txt" || e2e_fail "two.txt is not active after Abort: $(cat "$WORK/aborted.txt")"
e2e_refocus
e2e_exit_editor
e2e_finish
