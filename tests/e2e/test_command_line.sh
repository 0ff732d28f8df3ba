# The command line as a shell user and a launcher use it: --help, --version, URLs, no display.
source "$(dirname "$0")/lib.sh"
e2e_start "$1"

# --help and --version print and end at once: no window, no temporary file, no settings.
for request in --help --version "notes.txt --version other.txt"; do
    status=0
    # shellcheck disable=SC2086
    timeout 10 "$QUILLET" $request >"$WORK/out.txt" 2>"$WORK/err.txt" || status=$?
    e2e_expect_equal "$status" "0" "exit status of $request"
    e2e_expect_equal "$(cat "$WORK/err.txt")" "" "nothing on stderr for $request"
    e2e_expect_equal "$(ls -A "$TMPDIR" "$QUILLET_CONFIG_DIR" | grep -cv ':$\|^$')" "0" "no file left by $request"
done
grep -q -- '--version' <(timeout 10 "$QUILLET" --help) || e2e_fail "the usage does not list --version"
e2e_expect_equal "$(timeout 10 "$QUILLET" --version | head -c 14)" "Quillet 16bit " "version line"
[ ! -e notes.txt ] && [ ! -e other.txt ] || e2e_fail "--version created the files it was given"

# Without a display: one line and exit status 1, for no display and for one that does not answer.
for display in "" ":987"; do
    status=0
    env -u WAYLAND_DISPLAY DISPLAY="$display" timeout 10 "$QUILLET" a.txt >"$WORK/out.txt" 2>"$WORK/err.txt" || status=$?
    e2e_expect_equal "$status" "1" "exit status without display [$display]"
    e2e_expect_equal "$(wc -l < "$WORK/err.txt")" "1" "one line without display [$display]: $(cat "$WORK/err.txt")"
    grep -q 'display' "$WORK/err.txt" || e2e_fail "the line does not mention the display: $(cat "$WORK/err.txt")"
done

# URLs of another host or with NUL are left out with a word; a URL of a missing file opens a new
# text of that name, which the first save creates.
e2e_run_editor "file://elsewhere/etc/hosts" "file:///tmp/x%00y" "file://$WORK/new%20text.txt"
grep -q 'file://elsewhere/etc/hosts' "$WORK/editor.log" || e2e_fail "the other host's URL went unmentioned"
e2e_type "fresh"
e2e_keys ctrl+s
e2e_wait_content "$WORK/new text.txt" "fresh"
e2e_expect_equal "$(cat "$WORK/new text.txt" 2>/dev/null)" "fresh" "new text saved under the decoded name"
e2e_exit_editor
e2e_finish
