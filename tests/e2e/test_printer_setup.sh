# Printer Setup after a print: it proposes a file it can write, OK closes it, and the next print
# goes to that file; the pages, copies and order chosen under its options are printed so.
source "$(dirname "$0")/lib.sh"
e2e_start "$1"
{ printf 'hello\r\n'; for line in $(seq 2 300); do printf 'line %d\r\n' "$line"; done; } > p.txt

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

# Options >>: pages 2 to 3, two copies (collated, as offered), reverse order.
e2e_keys alt+p s
e2e_wait_window "^Printer Setup"
setup=$(xdotool search --onlyvisible --name "^Printer Setup" | head -n 1)
e2e_keys alt+o
sleep 0.5
click() {
    xdotool mousemove --window "$setup" "$1" "$2" click 1
    sleep 0.3
}
click 38 244 # Pages from
click 151 244
e2e_keys ctrl+a
e2e_type 2
click 233 244 # to
e2e_keys ctrl+a
e2e_type 3
click 366 223 # Copies
e2e_keys ctrl+a
e2e_type 2
click 304 276 # Reverse
[ -n "${E2E_SHOTS:-}" ] && e2e_screenshot "$E2E_SHOTS/printer-options.png"
# OK; the dialog asks whether the file of the last print may be replaced: Yes.
e2e_keys Return
sleep 0.5
e2e_keys alt+y
e2e_refocus
rm -f "$HOME/print.pdf"
e2e_keys ctrl+p
for _ in $(seq 50); do [ -s "$HOME/print.pdf" ] && break; sleep 0.1; done
footers=$( (pdftotext -layout "$HOME/print.pdf" - 2>/dev/null || true) | sed -n 's/^ *Page \([0-9]*\) of [0-9]*$/\1/p' | tr '\n' ' ')
e2e_expect_equal "$footers" "3 2 3 2 " "pages printed after choosing 2 to 3, two copies, reverse"
e2e_exit_editor
e2e_finish
