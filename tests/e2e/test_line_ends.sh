# LF-only files through the real window: CR LF by default, their own line ends when the
# preference keeps them; characters outside Windows-1252 typed as "?".
source "$(dirname "$0")/lib.sh"
e2e_start "$1"
printf '#!/bin/sh\necho one\n' > default.sh
printf '#!/bin/sh\necho two\n' > kept.sh

e2e_run_editor default.sh
e2e_keys ctrl+End
e2e_type "echo three"
e2e_keys ctrl+s
e2e_wait_content default.sh "$(printf '#!/bin/sh\r\necho one\r\necho three')"
e2e_expect_equal "$(od -An -c default.sh | tr -s ' ')" "$(printf '#!/bin/sh\r\necho one\r\necho three' | od -An -c | tr -s ' ')" "CR LF unless asked"
e2e_exit_editor
e2e_expect_equal "$(e2e_ini_value "$QUILLET_CONFIG_DIR/Quilet16.ini" Prefs KeepLineEnds)" "0" "the new key, off"

sed -i 's/^KeepLineEnds=0/KeepLineEnds=1/' "$QUILLET_CONFIG_DIR/Quilet16.ini"
e2e_run_editor kept.sh
e2e_keys ctrl+End
e2e_type "echo Ω"
e2e_keys ctrl+s
e2e_wait_content kept.sh "$(printf '#!/bin/sh\necho two\necho ?')"
e2e_expect_equal "$(od -An -c kept.sh | tr -s ' ')" "$(printf '#!/bin/sh\necho two\necho ?' | od -An -c | tr -s ' ')" "LF kept, omega as ?"
e2e_exit_editor
e2e_expect_equal "$(e2e_ini_value "$QUILLET_CONFIG_DIR/Quilet16.ini" Prefs KeepLineEnds)" "1" "the key stays on"
e2e_finish
