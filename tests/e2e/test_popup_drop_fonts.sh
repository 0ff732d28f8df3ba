# The text's popup menu by right click and by the Menu key, files dragged onto the text from a
# file manager, and font pickers that give back the stored fonts untouched.
source "$(dirname "$0")/lib.sh"
e2e_start "$1"
DRAG_FILES=$2
ini=$QUILLET_CONFIG_DIR/Quilet16.ini
printf 'abc' > a.txt
printf 'INS' > ins.txt
printf 'dropped\r\n' > d.txt

# A right click in the text opens the editor's popup menu: its Insert file item.
e2e_run_editor a.txt
xdotool mousemove --window "$WINDOW" 220 200 click 3
sleep 0.5
[ -n "${E2E_SHOTS:-}" ] && e2e_screenshot "$E2E_SHOTS/popup.png"
e2e_keys i
e2e_wait_window "^Insert file into text"
e2e_type "$WORK/ins.txt"
e2e_keys Return
e2e_refocus
e2e_keys ctrl+s
e2e_wait_content a.txt "$(printf 'INS\r\nabc')"
e2e_expect_equal "$(tr -d '\r' < a.txt)" "$(printf 'INS\nabc')" "a file inserted from the right-click menu"

# The Menu key opens the same menu: Select all ("a" is also Append block's letter, so it only
# picks the item), then typing replaces the whole text.
e2e_keys Menu
sleep 0.3
e2e_keys a Return
e2e_type "Z"
e2e_keys ctrl+s
e2e_wait_content a.txt "Z"
e2e_expect_equal "$(cat a.txt)" "Z" "Select all from the menu opened with the Menu key"

# A file dragged from the file manager onto the text opens; the drop is taken as a copy although
# the source proposed a move.
"$DRAG_FILES" 800 600 "$WORK/d.txt" > "$WORK/drag.out" 2>"$WORK/drag.log" &
DRAG_PID=$!
sleep 1
xdotool mousemove 850 650 mousedown 1
sleep 0.3
for step in 800,600 700,500 600,400 500,320 420,300; do
    xdotool mousemove "${step%,*}" "${step#*,}"
    sleep 0.2
done
sleep 0.3
xdotool mouseup 1
for _ in $(seq 100); do
    kill -0 "$DRAG_PID" 2>/dev/null || break
    sleep 0.1
done
kill "$DRAG_PID" 2>/dev/null || true
wait "$DRAG_PID" 2>/dev/null || true
e2e_expect_equal "$(cat "$WORK/drag.out")" "copy" "how the drop was answered"
[ -f d.txt ] || e2e_fail "the dragged file is gone"
e2e_refocus
[ -n "${E2E_SHOTS:-}" ] && e2e_screenshot "$E2E_SHOTS/drop.png"
e2e_type "X"
e2e_keys ctrl+s
e2e_wait_content d.txt "Xdropped"
e2e_expect_equal "$(tr -d '\r' < d.txt)" "Xdropped" "the dropped file is the active text"
e2e_exit_editor

# Each of the four font pickers, opened and confirmed untouched, keeps its font. The buttons
# follow each other in the focus order: screen fixed and variable, printer fixed and variable.
e2e_run_editor
e2e_keys alt+o p
e2e_wait_window "^Quillet 16bit Preferences"
e2e_keys ctrl+Tab alt+f
for move in none Tab Tab Tab; do
    [ "$move" = none ] || e2e_keys "$move"
    e2e_keys space
    e2e_wait_window "^Select Font"
    e2e_keys Return
    e2e_wait_window "^Quillet 16bit Preferences"
done
e2e_keys alt+t Return
e2e_refocus
e2e_exit_editor
for section in Font0 PrinterFont0; do
    e2e_expect_equal "$(e2e_ini_value "$ini" "$section" Name)" "Courier New" "$section name"
    e2e_expect_equal "$(e2e_ini_value "$ini" "$section" Italic)" "0" "$section italic"
    e2e_expect_equal "$(e2e_ini_value "$ini" "$section" Size)" "10" "$section size"
done
for section in Font1 PrinterFont1; do
    e2e_expect_equal "$(e2e_ini_value "$ini" "$section" Name)" "Arial" "$section name"
done
e2e_finish
