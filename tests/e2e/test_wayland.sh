# The editor as a native Wayland client under a headless compositor: its window comes up, a later
# start on the same display hands its name over, --new-window makes a second window, and SIGTERM
# ends it cleanly. Keys are typed and saved where the compositor takes a virtual keyboard.
source "$(dirname "$0")/lib.sh"
if ! command -v weston >/dev/null || ! command -v weston-debug >/dev/null; then
    echo "skipped: weston is not installed (make deps-check installs it); no Wayland run"
    exit 0
fi
e2e_start "$1"
unset DISPLAY
export WAYLAND_DISPLAY=wayland-quillet QT_QPA_PLATFORM=wayland
weston --backend=headless-backend.so --socket="$WAYLAND_DISPLAY" --idle-time=0 --debug \
    >"$WORK/weston.log" 2>&1 &
WESTON_PID=$!
trap 'kill "$WESTON_PID" ${SECOND_PID:-} 2>/dev/null || true; e2e_cleanup' EXIT
for _ in $(seq 100); do
    [ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] && break
    sleep 0.1
done
[ -S "$XDG_RUNTIME_DIR/$WAYLAND_DISPLAY" ] || { cat "$WORK/weston.log" >&2; e2e_fail "weston did not start"; }

# The editor's top-level windows as the compositor's scene graph lists them.
editor_windows() {
    timeout 5 weston-debug scene-graph 2>/dev/null |
        grep -c "role xdg_toplevel.*top-level window 'Quillet 16bit' of org.quillet.Quillet16" || true
}
wait_windows() {
    for _ in $(seq 100); do
        [ "$(editor_windows)" = "$1" ] && return 0
        sleep 0.1
    done
    return 0
}

printf 'on wayland\r\n' > w.txt
printf 'handed over\r\n' > second.txt
"$QUILLET" w.txt >"$WORK/editor.log" 2>&1 &
EDITOR_PID=$!
wait_windows 1
e2e_expect_equal "$(editor_windows)" "1" "the editor's window in the compositor"
grep -q 'libqwayland' "/proc/$EDITOR_PID/maps" || e2e_fail "the editor runs without the Wayland plugin"
grep -q 'libqxcb' "/proc/$EDITOR_PID/maps" && e2e_fail "the editor loaded the X11 plugin"

# The socket is the Wayland display's: a start there hands over and ends with status 0. Each
# open text has a temporary file of its own: the handed-over one makes the second.
texts() { ls "$TMPDIR" | grep -c '^txt' || true; }
e2e_expect_equal "$(texts)" "1" "temporary files of one open text"
status=0
XDG_ACTIVATION_TOKEN=test-token timeout 10 "$QUILLET" second.txt >>"$WORK/editor.log" 2>&1 || status=$?
e2e_expect_equal "$status" "0" "status of the start that handed over"
sleep 0.5
e2e_expect_equal "$(editor_windows)" "1" "windows after the hand-over"
kill -0 "$EDITOR_PID" 2>/dev/null || e2e_fail "the editor ended after the hand-over"
for _ in $(seq 30); do [ "$(texts)" = 2 ] && break; sleep 0.1; done
e2e_expect_equal "$(texts)" "2" "temporary files once second.txt was handed over"

"$QUILLET" --new-window >"$WORK/second.log" 2>&1 &
SECOND_PID=$!
wait_windows 2
e2e_expect_equal "$(editor_windows)" "2" "windows with --new-window"
kill -TERM "$SECOND_PID"
wait "$SECOND_PID" || true
SECOND_PID=""

# Keys need a virtual keyboard, which weston does not offer; wtype says so and the run goes on.
if command -v wtype >/dev/null && wtype -k Escape 2>/dev/null; then
    wtype -M ctrl -k End -m ctrl
    wtype " typed"
    wtype -M ctrl s -m ctrl
    e2e_wait_content w.txt "$(printf 'on wayland\r\n typed')"
    e2e_expect_equal "$(cat w.txt)" "$(printf 'on wayland\r\n typed')" "text typed and saved on Wayland"
else
    echo "keys: this compositor takes no virtual keyboard; the run checks start, window, hand-over and exit"
    e2e_expect_equal "$(cat w.txt)" "$(printf 'on wayland\r')" "w.txt untouched"
fi

e2e_end_by_signal TERM
e2e_expect_equal "$E2E_STATUS" "0" "exit status after SIGTERM"
[ -s "$QUILLET_CONFIG_DIR/Quilet16.ini" ] || e2e_fail "no settings written at the end"
e2e_finish
