# Steady typing that never rests still gets its copies: one key every 0.4 s for 16 s, then
# kill -9; the next start brings back every key typed more than 12 s before the kill.
source "$(dirname "$0")/lib.sh"
e2e_start "$1"
printf 'base\r\n' > s.txt

e2e_run_editor s.txt
e2e_keys ctrl+End
: > "$WORK/typed_at"
start=$(date +%s%N)
while [ $(( $(date +%s%N) - start )) -lt 16000000000 ]; do
    xdotool key --clearmodifiers x
    date +%s%N >> "$WORK/typed_at"
    sleep 0.4
done
killed_at=$(date +%s%N)
e2e_end_by_signal KILL
typed=$(wc -l < "$WORK/typed_at")
due=$(awk -v limit=$((killed_at - 12000000000)) '$1 < limit { ++n } END { print n + 0 }' "$WORK/typed_at")

e2e_run_editor
e2e_wait_window "Recover unsaved texts"
e2e_keys alt+y
e2e_refocus
e2e_keys ctrl+s
sleep 1
saved=$(cat s.txt)
case "$saved" in
    $'base\r\n'*) ;;
    *) e2e_fail "the recovered text lost its start: [$saved]" ;;
esac
keys=${saved#$'base\r\n'}
e2e_expect_equal "$(printf '%s' "$keys" | tr -d x)" "" "only the typed keys came back"
[ "${#keys}" -ge "$due" ] || e2e_fail "recovered ${#keys} of $typed keys; the $due typed more than 12 s before the kill must be there"
[ "${#keys}" -le "$typed" ] || e2e_fail "recovered more keys (${#keys}) than were typed ($typed)"
e2e_exit_editor
e2e_finish
