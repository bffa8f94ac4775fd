#!/usr/bin/env bash
# Gamepads on the real window: a virtual pad moves the ship and fires, every control holds its key, pad
# and keyboard combine, unplugging lets go, a paused game with a pad sleeps, keys let go of what they
# held across NumLock and Alt. Usage: gamepad.sh BUILD_DIR SOURCE_DIR
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/e2e.sh" "$@"
e2e_needs "$build/tests/pad_check"
xsession_start || exit 1
# Every wait of the program is bounded; the timeout only stops one that hangs.
timeout 20 "$build/tests/pad_check"
