# kill -9 at 20 random moments of typing with rests, in a text larger than the one a full record
# is kept for (so its copy is a journal on the file): each next start brings back byte for byte
# the text as it was at the last rest before the kill, and nothing when no rest came before it;
# the copies hold about the edits, not the text.
source "$(dirname "$0")/lib.sh"
e2e_start "$1"
awk 'BEGIN { for (i = 0; i < 20000; i++) printf "line %d of the file that the typing goes into\r\n", i }' > original.txt

random_word() { # LENGTH: that many lowercase letters
    local word="" letters=abcdefghijklmnopqrstuvwxyz
    for _ in $(seq "$1"); do word+=${letters:$((RANDOM % 26)):1}; done
    printf '%s' "$word"
}

for round in $(seq 20); do
    export QUILLET_CONFIG_DIR=$WORK/config$round
    mkdir -p "$QUILLET_CONFIG_DIR"
    cp original.txt f.txt
    e2e_run_editor f.txt
    # What the text is made of around the file's bytes, and the text at the last rest.
    before="" after="" rested=""
    rests=$((RANDOM % 3))
    for chunk in $(seq $((rests + 1))); do
        word=$(random_word $((3 + RANDOM % 8)))
        case $((RANDOM % 3)) in
            0) e2e_keys ctrl+Home; where=start ;;
            1) e2e_keys ctrl+End; where=end ;;
            2) e2e_keys ctrl+End; where=back ;;
        esac
        if [ "$chunk" -le "$rests" ]; then
            if [ $where = back ] && [ ${#after} -gt 0 ]; then
                count=$((1 + RANDOM % ${#after}))
                for _ in $(seq "$count"); do xdotool key --clearmodifiers BackSpace; done
                after=${after:0:$((${#after} - count))}
            elif [ $where = start ]; then
                xdotool type --delay 40 "$word"
                before=$word$before
            else
                xdotool type --delay 40 "$word"
                after=$after$word
            fi
            sleep 3 # the copy is written 2 s after the last key
            rested="$before|$after"
        else
            # The kill comes in the middle of this typing or of the rest before it.
            xdotool type --delay 40 "$word" &
            typing=$!
            sleep "0.$((RANDOM % 10))"
            e2e_end_by_signal KILL
            wait "$typing" || true
        fi
    done

    # A rest costs what its edits cost: the copy of a 1 MB text holds a few hundred bytes.
    kept=$( { cat "$QUILLET_CONFIG_DIR"/recovery/*.text "$QUILLET_CONFIG_DIR"/recovery/*.journal 2>/dev/null || true; } | wc -c)
    [ "$kept" -lt 4096 ] || e2e_fail "round $round: $kept bytes kept for the edits of a few words"
    e2e_run_editor
    if [ -z "$rested" ]; then
        sleep 1
        e2e_expect_equal "$(xdotool search --onlyvisible --name 'Recover unsaved texts' 2>/dev/null || true)" "" "round $round: a question with nothing rested"
    else
        e2e_wait_window "Recover unsaved texts"
        e2e_keys alt+y
        e2e_refocus
        e2e_keys ctrl+s
        expected=$( { printf '%s' "${rested%%|*}"; cat original.txt; printf '%s' "${rested#*|}"; } | md5sum)
        for _ in $(seq 50); do
            [ "$(md5sum < f.txt)" = "$expected" ] && break
            sleep 0.1
        done
        e2e_expect_equal "$(md5sum < f.txt)" "$expected" "round $round: the text at the last rest ($rested)"
    fi
    e2e_end_by_signal KILL
done
e2e_finish
