# The installed editor as a desktop starts it and a distribution ships it: staged install,
# validated entries, the manual page, the shell completion, a stripped binary, a file:// URL.
source "$(dirname "$0")/lib.sh"
BUILD_DIR=$(cd "$(dirname "$1")" && pwd)
SOURCE=$(cd "$(dirname "$0")/../.." && pwd)
e2e_start "$1"
STAGE=$WORK/stage
DESTDIR=$STAGE cmake --install "$BUILD_DIR" --prefix /opt/q >"$WORK/install.log" 2>&1 ||
    { cat "$WORK/install.log" >&2; e2e_fail "the staged install failed"; }
[ ! -e /opt/q ] || e2e_fail "the staged install did not stay inside DESTDIR"
ID=org.quillet.Quillet16
SHARE=$STAGE/opt/q/share
[ -x "$STAGE/opt/q/bin/quillet" ] || e2e_fail "no installed binary"
desktop-file-validate "$SHARE/applications/$ID.desktop" || e2e_fail "the .desktop file does not validate"
METAINFO=$SHARE/metainfo/$ID.metainfo.xml
appstreamcli validate --pedantic --no-net "$METAINFO" >"$WORK/appstream.log" 2>&1 ||
    { cat "$WORK/appstream.log" >&2; e2e_fail "the metainfo file does not validate"; }
for wanted in '<developer id="[^"]' '<name>[^<]' '<url type="homepage">https://' \
    '<url type="bugtracker">https://' '<content_rating type="oars-1.1"' '<binary>quillet</binary>'; do
    grep -q "$wanted" "$METAINFO" || e2e_fail "the metainfo file lacks $wanted"
done
grep -q '@' "$METAINFO" && e2e_fail "the metainfo file keeps a placeholder"

# The manual page: installed, formatted without a warning, naming what a user looks for.
MANUAL=$SHARE/man/man1/quillet.1
[ -s "$MANUAL" ] || e2e_fail "no manual page installed"
warnings=$(MANWIDTH=80 man --warnings -l "$MANUAL" 2>&1 >"$WORK/manual.txt")
e2e_expect_equal "$warnings" "" "warnings of man -l"
for wanted in '--new-window' '-W, /W' 'QUILLET_CONFIG_DIR' 'recovery/' 'EXIT STATUS' 'XDG_RUNTIME_DIR'; do
    grep -q -- "$wanted" "$WORK/manual.txt" || e2e_fail "the manual page does not mention $wanted"
done
e2e_expect_equal "$("$1" --help | grep -c -- '--new-window')" "1" "--help names --new-window"

# The bash completion: options after a dash, file names elsewhere.
COMPLETION=$SHARE/bash-completion/completions/quillet
[ -s "$COMPLETION" ] || e2e_fail "no bash completion installed"
mkdir -p "$WORK/complete/my folder" && touch "$WORK/complete/notes.txt"
complete_words() {
    (cd "$WORK/complete" && bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1));
        _quillet; printf "%s\n" "${COMPREPLY[@]}"' _ "$COMPLETION" "$@" | sort | tr '\n' ' ')
}
e2e_expect_equal "$(complete_words quillet --ne)" "--new-window " "completion of --ne"
e2e_expect_equal "$(complete_words quillet -W --v)" "--version " "completion of --v"
e2e_expect_equal "$(complete_words quillet no)" "notes.txt " "completion of a file name"
e2e_expect_equal "$(complete_words quillet my)" "my folder " "completion of a folder name"

# make install strips the binary; make install-debug keeps its debugging information.
for target in install install-debug; do
    command=$(make -s -n -C "$SOURCE" "$target" BUILD_DIR="$BUILD_DIR" PREFIX=/opt/s | grep '^cmake --install')
    [ -n "$command" ] || e2e_fail "make -n $target runs no cmake --install"
    DESTDIR=$WORK/$target bash -c "$command" >"$WORK/install.log" 2>&1 ||
        { cat "$WORK/install.log" >&2; e2e_fail "make $target failed"; }
    kind=$(file -b "$WORK/$target/opt/s/bin/quillet")
    debug=$(readelf -S "$WORK/$target/opt/s/bin/quillet" | grep -c '\.debug_info' || true)
    if [ "$target" = install ]; then
        e2e_expect_equal "$(grep -o ', stripped' <<<"$kind")" ", stripped" "make install: $kind"
        e2e_expect_equal "$debug" "0" "debugging sections after make install"
    else
        e2e_expect_equal "$debug" "1" "debugging sections after make install-debug"
    fi
done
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
