# Shared steps of the end-to-end runs: a private display, folders, the editor, keys, checks.
# Each script sources this file and calls e2e_start with the editor's path.
set -euo pipefail

E2E_FAILURES=0

e2e_start() {
    QUILLET=$1
    WORK=$(mktemp -d)
    export TMPDIR=$WORK/tmp QUILLET_CONFIG_DIR=$WORK/config HOME=$WORK/home XDG_CONFIG_HOME=$WORK/home/.config
    # The hand-over sockets of the run's editors live here, not in the session's own folder.
    export XDG_RUNTIME_DIR=$WORK/run
    mkdir -p "$TMPDIR" "$QUILLET_CONFIG_DIR" "$HOME"
    mkdir -m 0700 "$XDG_RUNTIME_DIR"
    unset QT_QPA_PLATFORM
    exec 3>"$WORK/display"
    # The screen also lives in a file (an XWD image), for runs that measure what is drawn.
    # -noreset: the server keeps its state (pointer, key map) when its last client leaves.
    Xvfb -displayfd 3 -screen 0 1024x768x24 -fbdir "$WORK" -nolisten tcp -noreset >"$WORK/xvfb.log" 2>&1 &
    XVFB_PID=$!
    exec 3>&-
    for _ in $(seq 100); do
        [ -s "$WORK/display" ] && break
        sleep 0.1
    done
    export DISPLAY=":$(head -n 1 "$WORK/display")"
    trap e2e_cleanup EXIT
    cd "$WORK"
}

e2e_cleanup() {
    [ -n "${EDITOR_PID:-}" ] && kill "$EDITOR_PID" 2>/dev/null || true
    [ -n "${WM_PID:-}" ] && kill "$WM_PID" 2>/dev/null || true
    kill "$XVFB_PID" 2>/dev/null || true
    rm -rf "$WORK"
}

# Runs the script again inside a session bus of its own, for runs that read what a screen reader
# finds; call it before e2e_start with the script's path and arguments.
e2e_own_session_bus() {
    if [ -z "${E2E_OWN_SESSION_BUS:-}" ]; then
        E2E_OWN_SESSION_BUS=1 exec dbus-run-session -- bash "$@"
    fi
}

# Starts the accessibility bus on that session bus (gone with the run) and has Qt serve it.
e2e_start_accessibility_bus() {
    local launcher="" candidate
    for candidate in /usr/libexec/at-spi-bus-launcher /usr/lib/at-spi-bus-launcher /usr/lib/at-spi2-core/at-spi-bus-launcher; do
        [ -x "$candidate" ] && launcher=$candidate && break
    done
    [ -n "$launcher" ] || e2e_fail "no at-spi-bus-launcher (package at-spi2-core)"
    "$launcher" --launch-immediately >"$WORK/atspi.log" 2>&1 &
    LAUNCHER_PID=$!
    trap 'kill "$LAUNCHER_PID" 2>/dev/null || true; e2e_cleanup' EXIT
    export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1
}

# Starts a window manager (openbox) on the private display, for runs that depend on what a window
# manager does with the focus; it is gone with the display.
e2e_start_window_manager() {
    command -v openbox >/dev/null || e2e_fail "no openbox (tools/install-deps.sh installs it)"
    mkdir -p "$WORK/openbox"
    XDG_CONFIG_HOME=$WORK/openbox openbox --sm-disable >"$WORK/openbox.log" 2>&1 &
    WM_PID=$!
    # Running once it owns the screen's window-manager selection.
    for _ in $(seq 100); do
        xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
        sleep 0.1
    done
    e2e_fail "openbox did not start: $(cat "$WORK/openbox.log")"
}

# Prints the main window of the editor process once it is shown, looking the given number of
# times with the given pause between looks; prints nothing when it does not appear.
e2e_main_window_of() {
    local window=""
    for _ in $(seq "$2"); do
        window=$(xdotool search --onlyvisible --pid "$1" --name 'Quillet 16bit' 2>/dev/null | head -n 1) || true
        [ -n "$window" ] && break
        sleep "$3"
    done
    echo "$window"
}

# Starts the editor with the given arguments and waits for its main window. A command in
# E2E_WRAPPER (say, prlimit with its options) runs the editor.
e2e_run_editor() {
    ${E2E_WRAPPER:-} "$QUILLET" "$@" >"$WORK/editor.log" 2>&1 &
    EDITOR_PID=$!
    WINDOW=$(e2e_main_window_of "$EDITOR_PID" 300 0.1)
    [ -n "$WINDOW" ] || e2e_fail "the main window did not appear"
    xdotool windowfocus --sync "$WINDOW" 2>/dev/null || xdotool windowfocus "$WINDOW"
    sleep 0.5
}

# Waits until `xdotool search` with the given arguments finds a visible window other than the main
# window, and gives it the keyboard focus; fails with the message when none appears.
e2e_focus_found() {
    local message=$1 found=""
    shift
    for _ in $(seq 300); do
        found=$(xdotool search --onlyvisible "$@" 2>/dev/null | grep -vx "${WINDOW:-}" | tail -n 1) || true
        [ -n "$found" ] && break
        sleep 0.1
    done
    [ -n "$found" ] || e2e_fail "$message"
    xdotool windowfocus "$found" 2>/dev/null || true
    sleep 0.3
}

# Waits until the texts named at the start have loaded. A load that takes long shows the busy
# dialog soon after the window; the window takes input again once the dialog has gone.
e2e_wait_load() {
    local shown=""
    for _ in $(seq 25); do
        shown=$(xdotool search --all --onlyvisible --pid "$EDITOR_PID" --name '^Busy' 2>/dev/null | head -n 1) || true
        [ -n "$shown" ] && break
        sleep 0.1
    done
    [ -n "$shown" ] || return 0
    for _ in $(seq 900); do
        if ! xdotool search --all --onlyvisible --pid "$EDITOR_PID" --name '^Busy' >/dev/null 2>&1; then
            e2e_refocus
            return 0
        fi
        sleep 0.1
    done
    e2e_fail "the load did not end within 90 s"
}

# Waits until a window whose title matches the pattern is shown, and gives it the keyboard focus.
e2e_wait_window() {
    e2e_focus_found "no window \"$1\" appeared" --name "$1"
}

# Waits until the editor shows a message box (a window of its own besides the main window) and
# gives it the keyboard focus.
e2e_wait_message_box() {
    e2e_focus_found "$1" --pid "$EDITOR_PID" --name 'Quillet 16bit'
}

# Waits until a file holds the expected text (a save may take a moment on a busy machine).
e2e_wait_content() {
    for _ in $(seq 50); do
        [ "$(cat "$1" 2>/dev/null)" = "$2" ] && return 0
        sleep 0.1
    done
    return 0
}

# Gives the main window the keyboard focus again; with no window manager on the private display,
# nobody else does that when a dialog closes.
e2e_refocus() {
    sleep 0.5
    xdotool windowfocus "$WINDOW" 2>/dev/null || true
    sleep 0.3
}

# In the Find and Replace dialog (placed clear of the main window's text): "All open documents",
# the first of the scope radio buttons, then Replace All; closes the dialog once it has run.
e2e_replace_all_in_all_texts() {
    xdotool mousemove --window "$1" 40 165 click 1
    sleep 0.3
    e2e_keys alt+a
    sleep 1
    e2e_keys Escape
    e2e_refocus
}

e2e_keys() {
    for key in "$@"; do
        xdotool key --clearmodifiers "$key"
        sleep 0.25
    done
}

e2e_type() {
    e2e_map_characters "$1"
    xdotool type --delay 30 "$1"
    sleep 0.3
}

# Gives each character beyond ASCII in the text a key of its own for the rest of the run. Else
# xdotool maps a spare key for each such character and takes the mapping back after the press,
# and a busy editor that reads the key late finds nothing on it.
declare -A E2E_MAPPED_KEYS=()
e2e_map_characters() {
    local keysym code
    for keysym in $(python3 -c 'import sys; print(" ".join(sorted({"U%04X" % ord(c) for c in sys.argv[1] if ord(c) > 127})))' "$1"); do
        [ -n "${E2E_MAPPED_KEYS[$keysym]:-}" ] && continue
        code=$(xmodmap -pke | awk 'NF == 3 { print $2 }' | tail -n 1)
        [ -n "$code" ] || e2e_fail "no free key for $keysym"
        xmodmap -e "keycode $code = $keysym"
        E2E_MAPPED_KEYS[$keysym]=$code
    done
}

# Waits until the editor has ended; fails when it is still running after the timeout (seconds).
e2e_wait_exit() {
    local timeout=${1:-10}
    for _ in $(seq $((timeout * 10))); do
        kill -0 "$EDITOR_PID" 2>/dev/null || { wait "$EDITOR_PID" || true; EDITOR_PID=""; return 0; }
        sleep 0.1
    done
    e2e_fail "the editor did not end"
}

# Keeps what the screen shows now in a file, for e2e_dark_changes.
e2e_screen_copy() {
    cp "$WORK/Xvfb_screen0" "$1"
}

# How many pixels inside the rectangle x y width height differ between two screen copies and
# are dark (each changed colour byte below 128) in the second one. The copies are XWD images of
# 32 bits a pixel, blue, green, red and a pad byte; header fields are big-endian.
e2e_dark_changes() {
    local header colours perline
    header=$(od -A n -t u4 --endian=big -j 0 -N 4 "$1")
    colours=$(od -A n -t u4 --endian=big -j 76 -N 4 "$1")
    perline=$(od -A n -t u4 --endian=big -j 48 -N 4 "$1")
    # cmp ends with status 1 when the copies differ, which is the point here.
    { cmp -l "$1" "$2" || true; } | awk -v start=$((header + 12 * colours)) -v perline=$((perline)) \
        -v left="$3" -v top="$4" -v width="$5" -v height="$6" '
        function octal(text,   i, n) { n = 0; for (i = 1; i <= length(text); ++i) n = n * 8 + substr(text, i, 1); return n }
        $1 > start {
            at = $1 - 1 - start; byte = at % 4; x = int((at % perline) / 4); y = int(at / perline)
            if (byte == 3 || x < left || x >= left + width || y < top || y >= top + height) next
            pixel = y * perline + x; changed[pixel] = 1
            if (octal($3) >= 128) light[pixel] = 1
        }
        END { n = 0; for (pixel in changed) if (!(pixel in light)) ++n; print n }'
}

e2e_screenshot() {
    import -window root "$1"
}

e2e_fail() {
    echo "FAIL: $*" >&2
    [ -f "$WORK/editor.log" ] && sed 's/^/  editor: /' "$WORK/editor.log" >&2
    exit 1
}

e2e_expect_equal() {
    if [ "$1" != "$2" ]; then
        echo "FAIL: $3: expected [$2], got [$1]" >&2
        E2E_FAILURES=$((E2E_FAILURES + 1))
    fi
}

# Expects no temporary file of a text (nor the hidden spare of one) left in $TMPDIR; WHAT names
# the case. After an end by a signal a process of their own removes them once the editor has
# gone: it is given a while.
e2e_expect_no_temp_files() {
    local left=""
    for _ in $(seq $((200 * ${E2E_TIME_SCALE:-1}))); do
        left=$(ls -A "$TMPDIR" | grep -E '^\.?txt' || true)
        [ -z "$left" ] && break
        sleep 0.05
    done
    e2e_expect_equal "$left" "" "$1"
}

e2e_finish() {
    [ "$E2E_FAILURES" -eq 0 ] || exit 1
    echo "passed"
}

# The value of a key in a section of an INI file (the first one; sections and keys ignore case).
e2e_ini_value() {
    awk -v section="$2" -v key="$3" '
        /^\[/ { inside = (tolower($0) == "[" tolower(section) "]") ; next }
        inside { at = index($0, "="); if (at > 0 && tolower(substr($0, 1, at - 1)) == tolower(key)) { print substr($0, at + 1); exit } }
    ' "$1"
}

# Ends the editor through File > Exit.
e2e_exit_editor() {
    e2e_keys alt+f x
    e2e_wait_exit 10
}

# Sends a signal to the editor and waits until it has ended; fails when it still runs after 10 s.
# The exit status is left in E2E_STATUS.
e2e_end_by_signal() {
    local seconds=${2:-10}
    kill "-$1" "$EDITOR_PID"
    for _ in $(seq $((seconds * 10))); do
        kill -0 "$EDITOR_PID" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$EDITOR_PID" 2>/dev/null && e2e_fail "the editor still runs $seconds s after SIG$1"
    E2E_STATUS=0
    wait "$EDITOR_PID" || E2E_STATUS=$?
    EDITOR_PID=""
}

# The number of modified texts with copies in the recovery folder (a text's full record and its
# journal count once).
e2e_recovery_copies() {
    ls "$QUILLET_CONFIG_DIR/recovery" 2>/dev/null | sed -n 's/\.\(text\|journal\)$//p' | sort -u | wc -l
}

# Waits until the recovery folder holds the given number of copies (the rest after typing is 2 s).
e2e_wait_recovery_copies() {
    for _ in $(seq 60); do
        [ "$(e2e_recovery_copies)" = "$1" ] && return 0
        sleep 0.1
    done
    return 0
}
