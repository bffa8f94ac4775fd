#!/usr/bin/env bash
# Floods of XTEST key events against the game on the real window: no key stays held and the picture keeps
# coming. Usage: key_flood.sh BUILD_DIR SOURCE_DIR [FLOODS [EVENTS]], ten floods of 100,000 events unless told.
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/e2e.sh" "$@"
floods=${3:-10}
events=${4:-100000}
e2e_needs "$build/tests/flood_check"
xsession_start || exit 1
# Every wait of the program is bounded; the timeout only stops one that hangs.
timeout $((30 + floods * 15)) "$build/tests/flood_check" "$floods" "$events"
