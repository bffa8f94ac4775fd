#!/usr/bin/env bash
# The window as the X server shows it through frames of play, read back and compared with each frame drawn
# whole: a window at 1x and 2x, and fullscreen sharply scaled on 1366x768 and 1920x1080 and at a whole
# factor with --integer-scale. Usage: present.sh BUILD_DIR SOURCE_DIR
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/e2e.sh" "$@"
e2e_needs "$build/tests/present_check"
status=0
# Each case: the screen, then the check's arguments.
while read -r screen arguments; do
  echo "== $screen $arguments"
  # shellcheck disable=SC2086 # the arguments are split on purpose
  xsession_start "$screen" && timeout 60 "$build/tests/present_check" $arguments || status=1
done <<'CASES'
1366x768 --scale 1
1920x1080 --scale 2
1366x768 fullscreen
1920x1080 fullscreen
1920x1080 --integer-scale fullscreen
CASES
exit $status
