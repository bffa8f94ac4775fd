#!/usr/bin/env bash
# The controls file on the real window: with fire = J and right = D, D moves right and the right arrow does
# not, J fires and space does not; with the fire toggle one press of J fires for seconds and the next stops
# it; a bad line is said with its number and the game plays; the runs' replays verify in the simulator;
# --check-controls shows the layout. Usage: controls.sh BUILD_DIR SOURCE_DIR
# What the game makes of the keys is read from what it records: the replay's keys lines (written at each
# check, once a second) are the five game keys the frames ran with.
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/e2e.sh" "$@"
program="$build/vekmora"
sim="$build/tools/sim/vekmora-sim"
e2e_needs "$program" "$sim"
game_pid=""

titled() { windows_titled "$1" | head -n1; }
shown() { [ -n "$(titled "$title")" ]; }
start_game() {
  "$program" "$@" >"$work/game.out" 2>"$work/game.err" &
  game_pid=$!
  window=""
  wait_for 10 shown && window=$(titled "$title")
  [ -n "$window" ] && activate "$window"
  [ -n "$window" ]
}
stop_game() {
  wmctrl -i -c "$window"
  wait_for 5 process_ended "$game_pid" || kill -9 "$game_pid" 2>/dev/null
  wait "$game_pid"
  local code=$?
  game_pid=""
  return $code
}
newest() { ls -1 "$XDG_STATE_HOME"/vekmora/replays/*.replay 2>/dev/null | sort | tail -n1; }
# lines PATTERN: how many lines of the newest replay match the extended regular expression.
lines() {
  local count
  count=$(grep -cE "$1" "$(newest)" 2>/dev/null)
  echo "${count:-0}"
}
more_lines() { [ "$(lines "$1")" -gt "$2" ]; }
# KEYS held from a frame on: keys lines with (or without) a letter of LRUDS.
WITH_R='^[0-9]+ [LUDS]*R[LRUDS]*$'
WITH_S='^[0-9]+ [LRUD]*S$'
WITHOUT_S='^[0-9]+ ([LRUD]+|-)$'
CHECKS='^check '
# hold KEY PATTERN: holds the key (xdotool's name) until the replay has one more line matching PATTERN.
hold() {
  local before
  before=$(lines "$2")
  xdotool keydown --window "$window" "$1"
  wait_for 10 more_lines "$2" "$before" || fail "the replay does not show $1 as $2"
  xdotool keyup --window "$window" "$1"
}
# hold_unseen KEY PATTERN: holds the key for two checks of the replay; true when no line matching PATTERN
# came meanwhile.
hold_unseen() {
  local before checks
  before=$(lines "$2")
  checks=$(lines "$CHECKS")
  xdotool keydown --window "$window" "$1"
  wait_for 10 more_lines "$CHECKS" $((checks + 1))
  xdotool keyup --window "$window" "$1"
  [ "$(lines "$2")" -eq "$before" ] && [ "$(lines "$CHECKS")" -ge $((checks + 2)) ]
}
# tap KEY: a press as a player's, some frames long.
tap() {
  xdotool keydown --window "$window" "$1"
  sleep 0.1
  xdotool keyup --window "$window" "$1"
}
verified() {
  local frames said
  frames=$(awk '/^end / { print $2 }' "$1")
  said=$("$sim" --replay "$1" --dump "$work/dump.jsonl" 2>&1)
  [ -n "$frames" ] && [ "$said" = "replay verified: $frames frames" ] || { echo "  simulator: $said"; return 1; }
}

xsession_start || exit 1
mkdir -p "$XDG_CONFIG_HOME/vekmora"
controls=$XDG_CONFIG_HOME/vekmora/controls.conf

# fire = J and right = D, in the user's own controls file
printf '# for the left hand\nfire = J\nright = D\n' >"$controls"
check "the game starts with a controls file" start_game
hold d "$WITH_R"
check "the right arrow moves nothing" hold_unseen Right "$WITH_R"
hold j "$WITH_S"
check "space fires nothing" hold_unseen space "$WITH_S"
hold Left '^[0-9]+ L$'
check "the game ends with 0" stop_game
check "nothing was said ($(head -c 300 "$work/game.err"))" test ! -s "$work/game.err"
cp "$(newest)" "$work/remapped.replay"
check "the run's replay verifies in the simulator" verified "$work/remapped.replay"
# the ship starts at x 40
rightmost=$(sed -n 's/.*"player":{"x":\([0-9]*\).*/\1/p' "$work/dump.jsonl" | sort -n | tail -n1)
check "the ship moved right (to $rightmost) and fired in it" \
  test "${rightmost:-0}" -gt 40 -a "$(grep -c '"shots":\[{' "$work/dump.jsonl")" -gt 0

# the toggle: a press of J fires until the next press; a bad line on the way is said and left out
printf 'fire = J\nright = D\njump = K\nfire-toggle = yes\n' >"$controls"
check "the game starts with the toggle and a bad line" start_game
check "the bad line is said with its number" \
  grep -qF "vekmora: $controls: line 3: unknown action \"jump\"" "$work/game.err"
checks=$(lines "$CHECKS")
fired=$(lines "$WITH_S")
tap j
check "one press of J fires" wait_for 10 more_lines "$WITH_S" "$fired"
stopped=$(lines "$WITHOUT_S")
wait_for 10 more_lines "$CHECKS" $((checks + 4))
check "and goes on firing for seconds after it" test "$(lines "$WITHOUT_S")" -eq "$stopped"
tap j
check "a second press stops the firing" wait_for 10 more_lines "$WITHOUT_S" "$stopped"
check "the game ends with 0" stop_game
cp "$(newest)" "$work/toggled.replay"
check "the toggled run's replay verifies in the simulator" verified "$work/toggled.replay"
# fire is held from the press's frame to the next press's: its shots fly all that time
on=$(grep -m1 -E "$WITH_S" "$work/toggled.replay" | cut -d' ' -f1)
off=$(awk -v on="$on" '$1 ~ /^[0-9]+$/ && $1 > on { print $1; exit }' "$work/toggled.replay")
shooting=$(awk -v on="$on" -v off="$off" -F'"frame":' '{ split($2, f, ","); if (f[1] >= on && f[1] < off && $0 ~ /"shots":\[\{/) n++ } END { print n + 0 }' "$work/dump.jsonl")
check "the replay holds fire from frame $on to $off, over 3 s, with shots in the air ($shooting frames)" \
  test -n "$on" -a -n "$off" -a $((off - on)) -ge 180 -a "$shooting" -ge $((off - on - 10))

# --check-controls: the layout the file gives, its bad line first; 2 for it
"$program" --check-controls >"$work/check.out" 2>"$work/check.err"
status=$?
check "--check-controls shows the layout and ends with 2 for the bad line" \
  test $status -eq 2 -a "$(sed -n 1p "$work/check.out")" = "The controls of $controls:" -a \
  "$(sed -n 6p "$work/check.out")" = "fire = J pad:a pad:right-trigger"
check "--check-controls says the bad line" grep -qF "line 3: unknown action \"jump\"" "$work/check.err"

report_failures controls
