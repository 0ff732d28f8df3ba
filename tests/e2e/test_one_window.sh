# One editor per display and settings folder: a later start hands its names to the running editor
# and ends at once; --new-window starts another; garbage on the socket opens nothing; a socket
# left by a killed editor does not hold up the next start.
source "$(dirname "$0")/lib.sh"
e2e_start "$1"
printf 'first\r\n' > a.txt
printf 'second\r\n' > b.txt
printf 'during the dialog\r\n' > d.txt
printf 'not to be opened\r\n' > g.txt
mkdir sub

# Milliseconds since some fixed time.
now_ms() { echo $(($(date +%s%N) / 1000000)); }
# Starts the editor in the foreground as a file manager would; its status goes to START_STATUS
# and its time to START_MS.
start_handing_over() {
    local started
    started=$(now_ms)
    START_STATUS=0
    timeout 10 "$QUILLET" "$@" >>"$WORK/starts.log" 2>&1 || START_STATUS=$?
    START_MS=$(($(now_ms) - started))
}
# Sends bytes (given as a Python expression) on the running editor's socket.
send_raw() {
    python3 - "$1" "$2" <<'EOF'
import socket, sys
payload = eval(sys.argv[2])
with socket.socket(socket.AF_UNIX, socket.SOCK_STREAM) as s:
    s.connect(sys.argv[1])
    try:
        s.sendall(payload)
        s.shutdown(socket.SHUT_WR)
        s.settimeout(5)
        s.recv(16)
    except OSError:
        pass
EOF
}
refusals() { grep -c 'refused a message on the hand-over socket' "$WORK/editor.log" || true; }

started=$(now_ms)
e2e_run_editor a.txt
FIRST_START_MS=$(($(now_ms) - started))
FIRST_PID=$EDITOR_PID
SOCKET=$(ls "$XDG_RUNTIME_DIR"/quillet/editor-* 2>/dev/null | grep -v '\.lock$' | head -n 1)
[ -S "$SOCKET" ] || e2e_fail "the editor listens on no socket in $XDG_RUNTIME_DIR/quillet"
e2e_expect_equal "$(stat -c %a "$XDG_RUNTIME_DIR/quillet")" "700" "the socket folder's mode"

# A second start with a name: status 0 at once, and b.txt is the first editor's active text. The
# launcher's startup identifier comes along: its busy feedback is ended and the window manager
# asked to activate the window.
xev -root -event property -event substructure >"$WORK/xev.log" 2>&1 &
XEV_PID=$!
sleep 0.3
DESKTOP_STARTUP_ID=launcher-7_TIME4242 start_handing_over b.txt
sleep 0.3
kill "$XEV_PID" 2>/dev/null || true
grep -q '_NET_STARTUP_INFO_BEGIN' "$WORK/xev.log" || e2e_fail "no startup notification message for the hand-over"
grep -q '_NET_ACTIVE_WINDOW' "$WORK/xev.log" || e2e_fail "no activation request for the hand-over"
e2e_expect_equal "$START_STATUS" "0" "status of the start that handed b.txt over"
[ "$START_MS" -lt 3000 ] || e2e_fail "the start that handed b.txt over took $START_MS ms"
sleep 0.5
e2e_expect_equal "$(xdotool search --onlyvisible --name 'Quillet 16bit' 2>/dev/null | wc -l)" "1" "windows after the hand-over"
e2e_keys ctrl+Home
e2e_type "B "
e2e_keys ctrl+s
e2e_wait_content b.txt "$(printf 'B second\r')"
e2e_expect_equal "$(cat b.txt)" "$(printf 'B second\r')" "b.txt typed into in the first editor"
e2e_expect_equal "$(cat a.txt)" "$(printf 'first\r')" "a.txt untouched"

# Relative names are the second start's: a name that does not exist yet is made absolute there.
(cd sub && start_handing_over new.txt && echo "$START_STATUS" > "$WORK/sub-status")
e2e_expect_equal "$(cat "$WORK/sub-status")" "0" "status of the start in sub/"
sleep 0.5
e2e_type "made in sub"
e2e_keys ctrl+s
e2e_wait_content sub/new.txt "made in sub"
e2e_expect_equal "$(cat sub/new.txt 2>/dev/null)" "made in sub" "new.txt saved in the folder it was named in"

# A start without names gives the running editor a new Untitled text.
start_handing_over
e2e_expect_equal "$START_STATUS" "0" "status of the start without names"
sleep 0.5
e2e_type "untitled"
e2e_keys ctrl+s
e2e_wait_window "^Save text to a file"
e2e_type "$WORK/untitled.txt"
e2e_keys Return
e2e_refocus
e2e_wait_content untitled.txt "untitled"
e2e_expect_equal "$(cat untitled.txt 2>/dev/null)" "untitled" "the new Untitled text"

# While a modal dialog is open the names wait; they open when it closes.
e2e_keys ctrl+g
e2e_wait_window "^Go to Line"
start_handing_over d.txt
e2e_expect_equal "$START_STATUS" "0" "status of the start during the dialog"
sleep 0.5
e2e_keys Escape
e2e_refocus
sleep 0.5
e2e_keys ctrl+Home
e2e_type "D "
e2e_keys ctrl+s
e2e_wait_content d.txt "$(printf 'D during the dialog\r')"
e2e_expect_equal "$(cat d.txt)" "$(printf 'D during the dialog\r')" "d.txt opened once the dialog closed"

# Garbage, an overlong list, a bad name: each refused, logged once, and nothing opened.
before=$(refusals)
send_raw "$SOCKET" "b'hello\\n'"
send_raw "$SOCKET" "b'quillet-hand-over 1\\ntoken \\nname $WORK/g.txt\\nname g.txt\\nend\\n'"
send_raw "$SOCKET" "b'quillet-hand-over 1\\ntoken \\nname $WORK/\\xff.txt\\nend\\n'"
send_raw "$SOCKET" "b'quillet-hand-over 1\\ntoken \\n' + (b'name $WORK/g.txt\\n' * 300000) + b'end\\n'"
sleep 1
e2e_expect_equal "$(($(refusals) - before))" "4" "refusals logged for four bad messages"
kill -0 "$FIRST_PID" 2>/dev/null || e2e_fail "the editor ended after bad messages"
e2e_keys ctrl+Home
e2e_type "still D "
e2e_keys ctrl+s
e2e_wait_content d.txt "$(printf 'still D D during the dialog\r')"
e2e_expect_equal "$(cat d.txt)" "$(printf 'still D D during the dialog\r')" "the active text after the bad messages"
e2e_expect_equal "$(cat g.txt)" "$(printf 'not to be opened\r')" "g.txt untouched"

# --new-window starts a second editor with a window of its own.
"$QUILLET" --new-window g.txt >"$WORK/second.log" 2>&1 &
SECOND_PID=$!
trap 'kill "$FIRST_PID" "$SECOND_PID" 2>/dev/null || true; e2e_cleanup' EXIT
second=""
second=$(e2e_main_window_of "$SECOND_PID" 100 0.1)
[ -n "$second" ] || e2e_fail "--new-window showed no window of its own"
EDITOR_PID=$SECOND_PID
e2e_end_by_signal TERM

# The first editor killed: its socket stays behind; the next start goes on as quickly as the first.
EDITOR_PID=$FIRST_PID
e2e_end_by_signal KILL
[ -S "$SOCKET" ] || e2e_fail "the killed editor left no socket to test with"
started=$(now_ms)
e2e_run_editor g.txt
STALE_START_MS=$(($(now_ms) - started))
echo "start after kill -9: $STALE_START_MS ms, first start: $FIRST_START_MS ms"
[ "$STALE_START_MS" -lt $((FIRST_START_MS + 1000)) ] || e2e_fail "the start after kill -9 took $STALE_START_MS ms, the first $FIRST_START_MS ms"
start_handing_over b.txt
e2e_expect_equal "$START_STATUS" "0" "the new editor takes hand-overs"
e2e_exit_editor
e2e_finish
