# The installed editor as a desktop starts it: staged install, validated entries, a file:// URL.
source "$(dirname "$0")/lib.sh"
BUILD_DIR=$(cd "$(dirname "$1")" && pwd)
e2e_start "$1"
STAGE=$WORK/stage
DESTDIR=$STAGE cmake --install "$BUILD_DIR" --prefix /opt/q >"$WORK/install.log" 2>&1 ||
    { cat "$WORK/install.log" >&2; e2e_fail "the staged install failed"; }
[ ! -e /opt/q ] || e2e_fail "the staged install did not stay inside DESTDIR"
ID=org.quillet.Quillet16
SHARE=$STAGE/opt/q/share
[ -x "$STAGE/opt/q/bin/quillet" ] || e2e_fail "no installed binary"
desktop-file-validate "$SHARE/applications/$ID.desktop" || e2e_fail "the .desktop file does not validate"
appstreamcli validate --no-net "$SHARE/metainfo/$ID.metainfo.xml" >"$WORK/appstream.log" 2>&1 ||
    { cat "$WORK/appstream.log" >&2; e2e_fail "the metainfo file does not validate"; }
e2e_expect_equal "$(grep '^Exec=' "$SHARE/applications/$ID.desktop")" "Exec=quillet %U" "launcher command"
e2e_expect_equal "$(grep '^MimeType=' "$SHARE/applications/$ID.desktop")" "MimeType=text/plain;" "offered for plain text"
grep -q '^Categories=.*TextEditor;' "$SHARE/applications/$ID.desktop" || e2e_fail "not in the text editor category"
grep -q '<svg' "$SHARE/icons/hicolor/scalable/apps/$ID.svg" || e2e_fail "no scalable icon"
for size in 16 24 32 48 64 128 256; do
    icon=$SHARE/icons/hicolor/${size}x${size}/apps/$ID.png
    e2e_expect_equal "$(file -b "$icon" 2>/dev/null | grep -o "$size x $size")" "$size x $size" "icon of $size pixels"
done
[ -s "$SHARE/licenses/quillet/LICENSE" ] || e2e_fail "no licence installed"

# What a launcher does with "%U": a percent-encoded file URL of a name with a blank.
INSTALLED=$STAGE/opt/q/bin/quillet
QUILLET=$INSTALLED
mkdir -p "$WORK/my docs"
printf 'from disk\r\n' > "$WORK/my docs/notes one.txt"
e2e_run_editor "file://$(printf '%s' "$WORK/my docs/notes one.txt" | sed 's/ /%20/g')"
e2e_type "typed "
e2e_keys ctrl+s
e2e_wait_content "$WORK/my docs/notes one.txt" "$(printf 'typed from disk\r\n')"
e2e_expect_equal "$(cat "$WORK/my docs/notes one.txt")" "$(printf 'typed from disk\r\n')" "saved through the URL's file"
e2e_expect_equal "$(ls "$WORK" | grep -c '^file:')" "0" "no file named after the URL"
# The window carries its icon.
xprop -id "$WINDOW" _NET_WM_ICON >"$WORK/icon.txt" 2>&1
grep -q '_NET_WM_ICON(CARDINAL) = ' "$WORK/icon.txt" || e2e_fail "the window has no icon: $(head -c 200 "$WORK/icon.txt")"
e2e_exit_editor
e2e_expect_equal "$(grep -c 'file:' "$QUILLET_CONFIG_DIR/Quilet16.ini")" "0" "no URL in the reopen list"
e2e_finish
