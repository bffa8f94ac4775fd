#!/usr/bin/env bash
# The observer of scripts/bench-latency.sh against the real program: a few arrow presses, each seen moving the
# ship on the window, and a window that is not the game's refused. The figures are the benchmark's to judge,
# not this check's. Usage: key_latency.sh BUILD_DIR SOURCE_DIR
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/e2e.sh" "$@"
program="$build/vekmora"
observer="$build/tests/key_latency"
e2e_needs "$program" "$observer"

xsession_start 1024x768 || exit 1
game_window() { window=$(windows_titled "$title" --onlyvisible | head -n1); [ -n "$window" ]; }
no_game_window() { ! game_window; }

# watch OPTION...: the game started with the options, five presses against it, each seen moving the ship; the
# game is left running.
watch() {
  local label=${1:-the default order}
  "$program" "$@" >"$work/game.log" 2>&1 &
  game=$!
  wait_for 10 game_window || { echo "FAIL: the game's window did not appear: $(head -c 300 "$work/game.log")"; exit 1; }
  xdotool windowactivate --sync "$window" 2>/dev/null
  said=$(timeout 60 "$observer" --presses 5 --log "$work/presses" "$window" 2>&1)
  check "$label: 5 presses, each seen moving the ship ($said)" \
    grep -qE '^median .* 5 presses shown .* missed 0;' <<<"$said"
  check "$label: a line per press in the log" test "$(grep -cE '^[0-9.]+ [0-9]+ ' "$work/presses")" -eq 5
}

# Each frame shown at once, then in the default order: the picture is the game's either way.
watch --low-latency
kill "$game"
wait "$game" 2>/dev/null
wait_for 10 no_game_window || { echo "FAIL: the game's window stayed after it ended"; exit 1; }
watch
root_window=$(xwininfo -root | awk '/Window id:/ { print $4 }')
said=$(timeout 10 "$observer" --presses 1 "$root_window" 2>&1)
check "the root window refused ($said)" grep -q 'not the game' <<<"$said"
report_failures "observer"
