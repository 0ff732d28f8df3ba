# The settings file: defaults on a first start, -W saved as WordWrap=0, bad hand-edited values corrected.
source "$(dirname "$0")/lib.sh"
e2e_start "$1"
ini=$QUILLET_CONFIG_DIR/Quilet16.ini

# A first start without a settings file writes the defaults on exit.
e2e_run_editor
e2e_exit_editor
[ -f "$ini" ] || e2e_fail "no Quilet16.ini was written"
for expected in Prefs:ColorBackGround=12632256 Prefs:ColorText=0 Prefs:DefaultFont=0 Prefs:ClosingUnsaved=0 \
    Prefs:SaveBackup=0 Prefs:LineSpacing=0 Prefs:Header= "Prefs:Footer=Page %p of %n" Prefs:HeaderAlign=1 \
    Prefs:FooterAlign=1 Prefs:TabSize=8 Prefs:AutoIndent=0 Prefs:WordWrap=1 Prefs:ShowMainBar=1 \
    Prefs:StayOnTop=0 State:FormRight=477 State:FormBottom=348 State:FormMax=0 State:LastFilter=0 \
    State:LastDir=/ Font0:Name=Courier\ New Font0:Pitch=2 Font0:Size=10 Font1:Name=Arial Font1:Pitch=1 \
    PrinterFont0:Name=Courier\ New PrinterFont1:Name=Arial PrinterFont1:Size=10; do
    section=${expected%%:*}
    rest=${expected#*:}
    key=${rest%%=*}
    e2e_expect_equal "$(e2e_ini_value "$ini" "$section" "$key")" "${rest#*=}" "default $section/$key"
done

# -W on the command line is saved as WordWrap=0.
e2e_run_editor -W
e2e_exit_editor
e2e_expect_equal "$(e2e_ini_value "$ini" Prefs WordWrap)" "0" "WordWrap after -W"

# Hand-edited values come back corrected; an unknown key survives.
header=$(printf 'h%.0s' $(seq 60))
cat > "$ini" <<INI
[State]
FormLeft=-50
; a comment the editor keeps
[Prefs]
TabSize=\$10
Header=$header
MyOwnKey=kept
INI
e2e_run_editor
e2e_exit_editor
e2e_expect_equal "$(e2e_ini_value "$ini" State FormLeft)" "0" "FormLeft"
e2e_expect_equal "$(e2e_ini_value "$ini" Prefs TabSize)" "16" "TabSize"
e2e_expect_equal "$(e2e_ini_value "$ini" Prefs Header)" "${header:0:47}" "Header"
e2e_expect_equal "$(e2e_ini_value "$ini" Prefs MyOwnKey)" "kept" "unknown key"
grep -q '^; a comment the editor keeps$' "$ini" || e2e_fail "the comment was lost"
e2e_finish
