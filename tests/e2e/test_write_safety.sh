# Special files on the command line, a read-only text and a settings folder that refuses the
# settings: the window still appears, nothing is replaced, and the failure is shown before the end.
source "$(dirname "$0")/lib.sh"
e2e_start "$1"
trap 'umount -l "$WORK/roconfig" 2>/dev/null || true; e2e_cleanup' EXIT

# A FIFO without a writer and /dev/zero: each is refused with a message, the start goes on.
mkfifo pipe
printf 'after\r\n' > after.txt
"$QUILLET" pipe /dev/zero after.txt >"$WORK/editor.log" 2>&1 &
EDITOR_PID=$!
for _ in 1 2; do
    e2e_wait_message_box "no window appeared with a FIFO and /dev/zero named"
    e2e_keys Return
done
rss=$(ps -o rss= -p "$EDITOR_PID" | tr -d ' ')
[ "${rss:-0}" -lt 400000 ] || e2e_fail "the editor grew to ${rss} KB reading a device"
WINDOW=$(xdotool search --onlyvisible --pid "$EDITOR_PID" --name 'Quillet 16bit' | head -n 1)
[ -n "$WINDOW" ] || e2e_fail "the main window did not appear"
xdotool windowfocus "$WINDOW" 2>/dev/null || true
sleep 0.3
e2e_exit_editor

# A file without write permission is not replaced by Ctrl+S, even for root.
printf 'protected\r\n' > readonly.txt
chmod 0444 readonly.txt
e2e_run_editor readonly.txt
e2e_keys ctrl+End
e2e_type "x"
e2e_keys ctrl+s
e2e_wait_message_box "no error was shown for the read-only file"
e2e_expect_equal "$(cat readonly.txt)" "$(printf 'protected\r')" "read-only file after Ctrl+S"
e2e_keys Return
e2e_refocus
kill "$EDITOR_PID"
wait "$EDITOR_PID" 2>/dev/null || true
EDITOR_PID=""

# Printing twice with no output file chosen never replaces a file, not even the user's own.
mkdir -p "$HOME/Documents"
printf 'my own' > "$HOME/Documents/report.txt.pdf"
printf 'report\r\n' > report.txt
e2e_run_editor report.txt
# The signal above kept the modified read-only text; this start offers it, and No drops it.
e2e_wait_window "Recover unsaved texts"
e2e_keys alt+n
e2e_refocus
e2e_keys ctrl+p
sleep 1
e2e_keys ctrl+p
for _ in $(seq 50); do
    [ -f "$HOME/Documents/report.txt (3).pdf" ] && break
    sleep 0.1
done
e2e_expect_equal "$(cat "$HOME/Documents/report.txt.pdf")" "my own" "the user's own PDF"
for name in "report.txt (2).pdf" "report.txt (3).pdf"; do
    head -c 4 "$HOME/Documents/$name" 2>/dev/null | grep -q '%PDF' || e2e_fail "no $name was printed"
done
e2e_exit_editor

# Settings that cannot be written at exit: "Unable to write to" is shown before the editor ends.
mkdir -p "$WORK/roconfig"
if mount -t tmpfs -o size=64k tmpfs "$WORK/roconfig" 2>/dev/null; then
    printf '[Prefs]\r\nTabSize=8\r\n' > "$WORK/roconfig/Quilet16.ini"
    mount -o remount,ro "$WORK/roconfig"
    export QUILLET_CONFIG_DIR=$WORK/roconfig
    e2e_run_editor
    # No copies of modified texts can be kept in that folder either: said once, at the start.
    e2e_wait_window "Quillet thinks something is wrong"
    e2e_keys Return
    e2e_refocus
    e2e_keys alt+f x
    e2e_wait_message_box "the editor ended without a word about its settings"
    e2e_keys Return
    e2e_wait_exit 20
    umount "$WORK/roconfig"
else
    echo "skipped: a read-only settings folder needs a tmpfs mount"
fi
e2e_finish
