#!/usr/bin/env bash
# Gamepads on the real window: a virtual pad moves the ship and fires, every control holds its key, pad
# and keyboard combine, unplugging lets go, a paused game with a pad sleeps, keys let go of what they
# held across NumLock and Alt. Usage: gamepad.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
build=$1
source=$2
[ -x "$build/tests/pad_check" ] || { echo "no pad check program at $build/tests/pad_check"; exit 1; }
# Every wait of the program is bounded; the timeout only stops one that hangs.
exec "$source/scripts/xsession.sh" timeout 20 "$build/tests/pad_check"
