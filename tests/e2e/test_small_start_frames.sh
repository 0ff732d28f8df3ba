# A small text opens as it always has: from the window's first drawing on, it shows nothing but
# its own state (no placeholder tab, no empty text before the text, no busy dialog), and blinks
# only its caret.
source "$(dirname "$0")/lib.sh"
e2e_start "$1"
printf 'a small text\r\nof two lines\r\n' > small.txt
# The pointer is drawn into the screen too: away from the window, it stays out of the states.
xdotool mousemove 1023 767
/usr/bin/python3 "$(dirname "$0")/screen_states.py" watch "$WORK/Xvfb_screen0" 3 "$WORK/frames" &
WATCH_PID=$!
sleep 0.2
"$QUILLET" small.txt >"$WORK/editor.log" 2>&1 &
EDITOR_PID=$!
WINDOW=$(e2e_main_window_of "$EDITOR_PID" 100 0.05)
[ -n "$WINDOW" ] || e2e_fail "the main window did not appear"
wait "$WATCH_PID"
[ -n "${E2E_SHOT:-}" ] && e2e_screenshot "$E2E_SHOT"
eval "$(xdotool getwindowgeometry --shell "$WINDOW")"
# The states from 1.7 s on, 1.5 s after the start, are the settled window, caret on and off.
/usr/bin/python3 "$(dirname "$0")/screen_states.py" check "$WORK/frames" "$X" "$Y" "$WIDTH" "$HEIGHT" 1.7 ||
    e2e_fail "the window showed another state on its way to small.txt"
e2e_refocus
e2e_exit_editor
e2e_finish
