# Replace All of 2,000,000 occurrences through the real window, with Abort pressed as soon as the
# progress window is up: what was replaced is one unbroken block from the start, and one Undo
# brings the whole text back.
source "$(dirname "$0")/lib.sh"
e2e_start "$1"
awk 'BEGIN { for (i = 0; i < 2000000; i++) printf "line %d of the text\r\n", i }' > big.txt
cp big.txt original.txt

e2e_run_editor big.txt
e2e_keys ctrl+f
e2e_wait_window "^Find and Replace"
e2e_type "line"
e2e_keys Tab
e2e_type "LINE"
# Replace All, then Abort (the progress window's only button) at once.
xdotool key --clearmodifiers alt+a
for _ in $(seq 50); do
    progress=$(xdotool search --onlyvisible --name "^Replace action in progress" 2>/dev/null | head -n 1) || true
    [ -n "$progress" ] && { xdotool windowfocus "$progress" key Return 2>/dev/null || true; break; }
    sleep 0.02
done
sleep 1
xdotool search --onlyvisible --name "^Find and Replace" windowfocus key Escape 2>/dev/null || true
e2e_refocus
e2e_keys ctrl+s
sleep 3

replaced=$(grep -c '^LINE ' big.txt || true)
broken=$(awk '/^LINE / { if (seen) bad = 1; next } { seen = 1 } END { print bad + 0 }' big.txt)
echo "replaced before the Abort: $replaced of 2000000"
e2e_expect_equal "$(wc -l < big.txt)" "2000000" "every line kept"
e2e_expect_equal "$broken" "0" "the replaced lines form one block from the start"
[ "$replaced" -gt 0 ] || e2e_expect_equal "$replaced" ">0" "at least one replacement made"
e2e_expect_equal "$(sed 's/^LINE /line /' big.txt | cmp -s - original.txt && echo same)" "same" \
    "nothing but the occurrences changed"

# One Undo reverts the whole Replace All.
e2e_keys ctrl+z ctrl+s
sleep 3
e2e_expect_equal "$(cmp -s big.txt original.txt && echo same)" "same" "one Undo restores the text"
e2e_exit_editor
e2e_finish
