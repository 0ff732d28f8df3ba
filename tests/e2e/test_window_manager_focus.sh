# With a window manager that hands the focus back to the window active before a closed one: after
# "OK: Convert!" of Tabs -> Spaces and Spaces -> Tabs the typed keys still go into the text.
source "$(dirname "$0")/lib.sh"
e2e_start "$1"
e2e_start_window_manager
printf '\tone\r\n    two' > tabs.txt

e2e_run_editor "$WORK/tabs.txt"
e2e_keys ctrl+End
for menu in t s; do
    e2e_keys alt+c "$menu"
    e2e_wait_window "^Tab Size"
    e2e_keys Return
    # The busy window comes and goes; no click, no focusing by the test.
    sleep 1.5
    e2e_type "Z"
done
e2e_keys ctrl+s
sleep 0.5
e2e_expect_equal "$(tr -cd Z < tabs.txt)" "ZZ" "both keys typed after the conversions reached the text"
e2e_exit_editor
e2e_finish
