# The busy window of a long conversion in the real window: Escape stops the conversion as its
# Abort button does, and the text keeps the lines not yet converted.
source "$(dirname "$0")/lib.sh"
e2e_start "$1"
# Long enough that the conversion is still running when Escape arrives (ten million lines take
# a few seconds; a million are converted before a key can arrive).
awk 'BEGIN { for (i = 0; i < 10000000; ++i) printf "\tline %d\r\n", i }' > tabs.txt

e2e_run_editor tabs.txt
e2e_wait_load
e2e_keys alt+c t
e2e_wait_window "^Tab Size"
e2e_keys Return
e2e_wait_window "^Busy"
busy=$(xdotool search --onlyvisible --name '^Busy' | head -n 1)
e2e_keys Escape
# The window goes as soon as the conversion has stopped.
for _ in $(seq 100); do
    xdotool search --onlyvisible --name '^Busy' >/dev/null 2>&1 || break
    sleep 0.1
done
xdotool search --onlyvisible --name '^Busy' >/dev/null 2>&1 && e2e_fail "the busy window stays up after Escape"
e2e_refocus
before=$(stat -c %y tabs.txt)
e2e_keys ctrl+s
# The save of a text this size may take a while on a busy machine.
for _ in $(seq 300); do
    [ "$(stat -c %y tabs.txt)" != "$before" ] && break
    sleep 0.1
done
converted=$(grep -c '^ ' tabs.txt || true)
unconverted=$(grep -c $'^\t' tabs.txt || true)
[ "$converted" -gt 0 ] || e2e_fail "nothing was converted before Escape (busy window $busy)"
[ "$unconverted" -gt 0 ] || e2e_fail "Escape did not stop the conversion: every line converted"
e2e_expect_equal "$((converted + unconverted))" "10000000" "every line kept, converted or not"
e2e_exit_editor
e2e_finish
