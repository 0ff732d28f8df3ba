# The main window: its first size, the reopen list of the command line, F6 wrapping and Alt+digit.
source "$(dirname "$0")/lib.sh"
e2e_start "$1"
ini=$QUILLET_CONFIG_DIR/Quilet16.ini
printf 'a\r\n' > a.txt
printf 'b\r\n' > b.txt
printf 'c\r\n' > c.txt

e2e_run_editor a.txt b.txt c.txt
geometry=$(xdotool getwindowgeometry "$WINDOW" | sed -n 's/.*Geometry: //p')
e2e_expect_equal "$geometry" "477x348" "first window size"

# Previous File on the first tab wraps to the last; Next File on the last wraps to the first.
e2e_keys shift+F6
e2e_type "C"
e2e_keys ctrl+s F6
e2e_type "A"
e2e_keys ctrl+s
# Once the View menu has dropped down, Alt+2 picks the second tab.
e2e_keys alt+v Escape Escape alt+2
e2e_type "B"
e2e_keys ctrl+s
e2e_exit_editor

e2e_expect_equal "$(tr -d '\r' < c.txt)" "Cc" "c.txt after Shift+F6 from the first tab"
e2e_expect_equal "$(tr -d '\r' < a.txt)" "Aa" "a.txt after F6 from the last tab"
e2e_expect_equal "$(tr -d '\r' < b.txt)" "Bb" "b.txt after Alt+2"
e2e_expect_equal "$(e2e_ini_value "$ini" Reopen Count)" "3" "reopen count"
e2e_expect_equal "$(e2e_ini_value "$ini" Reopen Item0)" "&0 $WORK/c.txt" "last opened file first"
e2e_expect_equal "$(e2e_ini_value "$ini" Reopen Item2)" "&2 $WORK/a.txt" "first opened file last"
e2e_finish
