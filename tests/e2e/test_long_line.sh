# A 5 MB UTF-8 text on one line in the real window: it opens, End reaches its end and a key typed
# there lands at once and costs what Backspace there costs, the caret blinks at the end without
# keeping a core busy, and the save holds every byte.
source "$(dirname "$0")/lib.sh"
e2e_start "$1"
python3 - <<'PY'
words = ["caf\u00e9 ", "\u65e5\u672c ", "editor ", "line ", "na\u00efve "]
pieces, size, index = [], 0, 0
while size < 5 * 1024 * 1024:
    word = words[index * 7 % 5].encode()
    pieces.append(word)
    size += len(word)
    index += 1
open("long.txt", "wb").write(b"".join(pieces))
PY
size=$(stat -c %s long.txt)
# CPU time the editor has used, in clock ticks.
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$EDITOR_PID/stat"; }
ticks=$(getconf CLK_TCK)

e2e_run_editor "$WORK/long.txt"
e2e_keys End
# Each edit of the line lays it out whole (tens of milliseconds for 5 MB); a typed character
# should need that once, as taking it back with Ctrl+Z does, not a second time for its styles.
# Keys and undos alternate, so that both meet the same load of a shared machine.
typed=0 undone=0
for _ in $(seq 10); do
    before=$(cpu_ticks)
    xdotool key --clearmodifiers x
    sleep 0.5
    middle=$(cpu_ticks)
    xdotool key --clearmodifiers ctrl+z
    sleep 0.5
    typed=$((typed + middle - before))
    undone=$((undone + $(cpu_ticks) - middle))
done
[ $((typed * 2)) -le $((undone * 3)) ] ||
    e2e_fail "ten keys typed at the end took $typed ticks, ten undos $undone"
e2e_type "xyz"
# Rest: the caret blinks at the end of the line for four seconds.
sleep 1
before=$(cpu_ticks)
sleep 4
rest=$(( $(cpu_ticks) - before ))
# Under 5 % of a core (an unbroken line kept it at a quarter or more).
[ "$rest" -lt $((ticks * 4 / 20)) ] || e2e_fail "CPU at rest at the end of the line: $rest ticks in 4 s"
[ -n "${E2E_SHOT:-}" ] && e2e_screenshot "$E2E_SHOT"
e2e_keys ctrl+s
sleep 1
e2e_expect_equal "$(stat -c %s long.txt)" "$((size + 3))" "the saved text has the three typed bytes"
e2e_expect_equal "$(tail -c 4 long.txt)" " xyz" "typed at the end of the line"
e2e_exit_editor
e2e_finish
