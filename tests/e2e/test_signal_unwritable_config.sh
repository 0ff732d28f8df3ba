# SIGTERM while the config folder cannot be written (made read-only, or full, after the start):
# the editor never waits for a person. It ends within 5 s, tells on stderr what it could not
# write, and ends with status 1 when a modified text could not be kept, 0 when every one was.
# A second signal that came before the end of the session ends it right after the copies.
source "$(dirname "$0")/lib.sh"
e2e_start "$1"
CONFIG=$WORK/config
cleanup() {
    [ -n "${EDITOR_PID:-}" ] && kill -9 "$EDITOR_PID" 2>/dev/null || true
    umount -l "$CONFIG" 2>/dev/null || true
    umount -l "$CONFIG" 2>/dev/null || true
    e2e_cleanup
}
trap cleanup EXIT
printf 'alpha\r\n' > a.txt

# The config folder as it is at the start of a run: a fresh tiny tmpfs, or a plain folder.
fresh_config() {
    umount -l "$CONFIG" 2>/dev/null || true
    rm -rf "$CONFIG"
    mkdir -p "$CONFIG"
    [ "$1" = full ] && mount -t tmpfs -o size=256k tmpfs "$CONFIG"
    return 0
}

# Makes the config folder unwritable under the running editor. A read-only bind mount on top of
# it: files the editor holds open stay on the mount below, and every new write is refused.
spoil_config() {
    case $1 in
    read-only)
        mount --bind "$CONFIG" "$CONFIG"
        mount -o remount,bind,ro "$CONFIG"
        ;;
    full)
        dd if=/dev/zero of="$CONFIG/filler" bs=4k 2>/dev/null || true
        ;;
    esac
}

if ! mount -t tmpfs -o size=64k tmpfs "$CONFIG" 2>/dev/null; then
    echo "skipped: an unwritable config folder needs mounts"
    e2e_finish
    exit 0
fi
umount "$CONFIG"

# way, modified?, expected status. A folder made read-only under the running editor still takes
# the copies through the recovery folder the editor holds open; a full one takes nothing.
for row in "read-only yes 0" "full yes 1" "read-only no 0" "full no 0"; do
    set -- $row
    way=$1 modified=$2 status=$3
    fresh_config "$way"
    e2e_run_editor a.txt
    if [ "$modified" = yes ]; then
        e2e_keys ctrl+End
        e2e_type "typed"
    fi
    spoil_config "$way"
    start=$(date +%s%N)
    e2e_end_by_signal TERM 5
    took=$((($(date +%s%N) - start) / 1000000))
    echo "$way, modified $modified: SIGTERM took $took ms, status $E2E_STATUS"
    e2e_expect_equal "$E2E_STATUS" "$status" "$way config, modified $modified: exit status"
    grep -q "^quillet: Unable to write to $CONFIG/Quilet16.ini" editor.log ||
        e2e_fail "$way config: no word on stderr about the settings"
    if [ "$status" = 1 ]; then
        grep -q "^quillet: No copy of the unsaved text $WORK/a.txt could be kept" editor.log ||
            e2e_fail "$way config: no word on stderr about the text that is lost"
    else
        grep -q "No copy" editor.log && e2e_fail "$way config, modified $modified: a text reported lost"
    fi
    e2e_expect_no_temp_files "$way config: temporary files left"
    e2e_expect_equal "$(cat a.txt)" "$(printf 'alpha\r\n')" "$way config: a.txt untouched"
    umount -l "$CONFIG" 2>/dev/null || true
    umount -l "$CONFIG" 2>/dev/null || true
done

# Two signals at once, with a 100 MB modified text: the process ends as soon as its copy is
# whole, without writing the settings.
fresh_config plain
head -c 100000000 /dev/zero | tr '\0' 'x' | fold -w 99 | sed 's/$/\r/' > big.txt
e2e_run_editor big.txt
sleep 1
e2e_keys ctrl+Home
e2e_type "typed"
sleep 0.3
# Both signals wait while the editor is stopped (two of a kind would make one), so the second one
# has come before the end of the session starts.
kill -STOP "$EDITOR_PID"
kill -TERM "$EDITOR_PID"
kill -HUP "$EDITOR_PID"
e2e_end_by_signal CONT 10
e2e_expect_equal "$E2E_STATUS" "0" "exit status after two signals"
e2e_expect_equal "$(e2e_recovery_copies)" "1" "copies kept after two signals"
[ -f "$CONFIG/Quilet16.ini" ] && e2e_fail "the settings were written after the second signal"
# The copy is the journal of the edit on the file: whole when its last batch is closed by its
# check line.
copy=$(ls "$CONFIG"/recovery/*.journal)
grep -aq 'typed' "$copy" || e2e_fail "the typed text is not in the copy"
tail -n 1 "$copy" | grep -aq 'check [0-9]* [0-9a-f]\{32\}$' || e2e_fail "the copy is not whole: $(tail -c 80 "$copy")"
e2e_finish
