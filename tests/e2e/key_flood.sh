#!/usr/bin/env bash
# Floods of XTEST key events against the game on the real window: no key stays held and the picture keeps
# coming. Usage: key_flood.sh BUILD_DIR SOURCE_DIR [FLOODS [EVENTS]], ten floods of 100,000 events unless told.
set -uo pipefail
build=$1
source=$2
floods=${3:-10}
events=${4:-100000}
[ -x "$build/tests/flood_check" ] || { echo "no flood check program at $build/tests/flood_check"; exit 1; }
# Every wait of the program is bounded; the timeout only stops one that hangs.
exec "$source/scripts/xsession.sh" timeout $((30 + floods * 15)) "$build/tests/flood_check" "$floods" "$events"
