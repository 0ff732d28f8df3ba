# Another user of the machine plants links and takes over the recovery folder: nothing is read
# or written through them, each is named in a message, and the texts are kept all the same.
source "$(dirname "$0")/lib.sh"
e2e_start "$1"
printf 'notes\r\n' > n.txt
printf 'private\n' > secret
chmod 600 secret

# A copy of an ended session replaced by a link to a private file: not read, named.
e2e_run_editor n.txt
e2e_keys ctrl+End
e2e_type "typed"
e2e_wait_recovery_copies 1
e2e_end_by_signal KILL
copy=$(ls "$QUILLET_CONFIG_DIR/recovery" | grep '\.text$')
rm "$QUILLET_CONFIG_DIR/recovery/$copy"
ln -s "$WORK/secret" "$QUILLET_CONFIG_DIR/recovery/$copy"
e2e_run_editor
e2e_wait_message_box "no message named the planted link"
e2e_keys Return
e2e_refocus
e2e_expect_equal "$(xdotool search --onlyvisible --name 'Recover unsaved texts' 2>/dev/null || true)" "" "question about a link"
e2e_expect_equal "$(cat secret)" "private" "the linked file"
e2e_exit_editor

# The folder given to another user (mode 0700 kept): never used; the copies go to a private
# folder beside it. A link at the settings lock: not followed, named.
chown -R 4321:4321 "$QUILLET_CONFIG_DIR/recovery"
ln -sf "$WORK/made-through-the-lock" "$QUILLET_CONFIG_DIR/Quilet16.ini.lock"
e2e_run_editor n.txt
e2e_wait_message_box "no message named the other user's folder"
[ -n "${E2E_SHOT:-}" ] && e2e_screenshot "$E2E_SHOT"
e2e_keys Return
e2e_refocus
e2e_keys ctrl+End
e2e_type "more"
sleep 3
standin=$(ls -d "$QUILLET_CONFIG_DIR"/recovery-* 2>/dev/null | head -n 1)
[ -n "$standin" ] || e2e_fail "no private folder beside the refused one"
e2e_expect_equal "$(stat -c '%a %u' "$standin")" "700 $(id -u)" "mode and owner of the stand-in folder"
e2e_expect_equal "$(ls "$standin" | grep -c '\.text$')" "1" "copy kept beside the refused folder"
e2e_expect_equal "$(stat -c '%a' "$standin"/*.text)" "600" "mode of the copy"
e2e_expect_equal "$(ls "$QUILLET_CONFIG_DIR/recovery" | grep -v '^[0-9]*-[0-9a-f]*\.\(lock\|1\.text\|1\.journal\)$' || true)" "" "nothing written in the other user's folder"
e2e_expect_equal "$(cat secret)" "private" "the linked file"
e2e_keys ctrl+s
e2e_wait_content n.txt "$(printf 'notes\r\nmore')"
e2e_keys alt+f x
e2e_wait_message_box "no message named the settings lock"
e2e_keys Return
e2e_wait_exit 10
[ -e "$WORK/made-through-the-lock" ] && e2e_fail "the lock was opened through the link"
e2e_finish
