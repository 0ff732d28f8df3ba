# The band beside the tabs in the real window: over a tab a tooltip gives its file name; back over
# the empty band, after the mouse has been away, no tooltip appears (the status line has its hint).
source "$(dirname "$0")/lib.sh"
e2e_start "$1"
printf 'one\r\n' > one.txt
e2e_run_editor "$WORK/one.txt"
# Windows of the editor that are shown: the main window, and a tooltip while one is up.
shown_windows() { xdotool search --onlyvisible --pid "$EDITOR_PID" 2>/dev/null | wc -l; }
# The tab strip lies below the menu and tool bars (66 pixels down); the first tab starts at the
# left edge, the band beside it goes on to the right.
tab_y=66
xdotool mousemove --window "$WINDOW" 30 "$tab_y"
sleep 0.3
xdotool mousemove --window "$WINDOW" 28 "$tab_y"
sleep 2
e2e_expect_equal "$(shown_windows)" "2" "a tooltip over the tab"
xdotool mousemove --window "$WINDOW" 200 250
sleep 1
xdotool mousemove --window "$WINDOW" 300 "$tab_y"
sleep 0.3
xdotool mousemove --window "$WINDOW" 302 "$tab_y"
sleep 2
e2e_expect_equal "$(shown_windows)" "1" "no tooltip over the band outside the tabs"
e2e_exit_editor
e2e_finish
