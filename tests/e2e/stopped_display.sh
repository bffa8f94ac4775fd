#!/usr/bin/env bash
# A start on a stopped X server keeps no later start on a working display from opening its window.
# Usage: stopped_display.sh BUILD_DIR SOURCE_DIR
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/e2e.sh" "$@"
program="$build/vekmora"
e2e_needs "$program"
stopped_pid=""
held_pid=""
game_pid=""

one_window() { [ "$(windows_titled "$title" | wc -l)" -eq 1 ]; }
# held_by PID: the pair's start lock names the process that holds it (what the start wrote there).
held_by() { grep -qx "$1" "$XDG_RUNTIME_DIR"/vekmora/*.lock 2>/dev/null; }

xsession_start 1024x768 || exit 1
Xvfb -displayfd 3 -nolisten tcp 3>"$work/stopped" 2>/dev/null &
stopped_pid=$!
wait_for 5 test -s "$work/stopped" || { echo "the second Xvfb did not start"; exit 1; }
stopped=":$(head -n1 "$work/stopped")"
kill -STOP "$stopped_pid"

# The first start connects to the stopped server and hangs there, holding the start lock at first.
DISPLAY=$stopped "$program" >"$work/held.log" 2>&1 &
held_pid=$!
check "the start on the stopped display takes the start lock" wait_for 5 held_by "$held_pid"

started=$(date +%s%N)
"$program" >"$work/game.log" 2>&1 &
game_pid=$!
wait_for 5 one_window
waited_ms=$((($(date +%s%N) - started) / 1000000))
check "a start on the working display opens its window within 5 s (after $waited_ms ms)" one_window
check "the later start said whom it waited for" \
  grep -q "^vekmora: waiting for another start of Vekmora (process $held_pid) to open its window" "$work/game.log"
check "the held-up start said it let the later starts go" \
  grep -q "^vekmora: the display has kept this start of Vekmora waiting" "$work/held.log"
check "the held-up start still waits on its display" kill -0 "$held_pid"

# A third start on the working display finds the window that opened, and exits 0.
timeout 10 "$program" >"$work/third.log" 2>&1
third_status=$?
check "a third start exits with 0 (got $third_status)" test "$third_status" -eq 0
check "a third start leaves one window" one_window

kill -9 "$held_pid" 2>/dev/null
wait "$held_pid" 2>/dev/null
held_pid=""
wmctrl -c "$title"
wait_for 5 process_ended "$game_pid" || kill -9 "$game_pid" 2>/dev/null
wait "$game_pid"
status=$?
game_pid=""
check "the game exits with 0 when closed (got $status)" test "$status" -eq 0

report_failures stopped-display || { echo "program output:"; cat "$work/held.log" "$work/game.log" "$work/third.log"; exit 1; }
