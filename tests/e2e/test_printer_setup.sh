# Printer Setup after a print: it proposes a file it can write, OK closes it, and the next print
# goes to that file.
source "$(dirname "$0")/lib.sh"
e2e_start "$1"
printf 'hello\r\n' > p.txt

e2e_run_editor p.txt
e2e_keys ctrl+p
for _ in $(seq 50); do [ -s "$HOME/p.txt.pdf" ] && break; sleep 0.1; done
[ -s "$HOME/p.txt.pdf" ] || e2e_fail "the first print wrote no PDF file"

e2e_keys alt+p s
e2e_wait_window "^Printer Setup"
e2e_keys Return
sleep 1
left=$( (xdotool search --onlyvisible --name "Printer Setup|not writable" 2>/dev/null || true) | wc -l)
e2e_expect_equal "$left" "0" "windows left open after OK in the printer setup"
e2e_refocus
e2e_keys ctrl+p
for _ in $(seq 50); do [ -s "$HOME/print.pdf" ] && break; sleep 0.1; done
e2e_expect_equal "$(pdftotext "$HOME/print.pdf" - 2>/dev/null | grep -c hello)" "1" \
    "the second print in the file the setup proposed"
e2e_exit_editor
e2e_finish
