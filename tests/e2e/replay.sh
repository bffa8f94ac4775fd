#!/usr/bin/env bash
# Replays from the real window: a run with keys and a pause verifies in the simulator and shows the same
# last frame when watched; a changed key is a desync at its first check; a killed game leaves a cut
# replay; the folder keeps 20; an unusable folder or file does not stop the game. Usage: replay.sh BUILD SOURCE
# The run is steered by what it records: a key is held until the replay shows it (written at each check,
# once a second, and at each pause).
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/e2e.sh" "$@"
program="$build/vekmora"
sim="$build/tools/sim/vekmora-sim"
e2e_needs "$program" "$sim"
game_pid=""

# titled TITLE: the first window titled TITLE, or TITLE then ": " and what a watched replay's caption tells.
titled() { xdotool search --name "$(title_pattern "$1" | sed 's/\$$/(: .*)?$/')" 2>/dev/null | head -n1; }
shown() { [ -n "$(titled "$1")" ]; }

# start_game TITLE ARGUMENT...: the program in the background, its window once shown and given the focus.
start_game() {
  local name=$1
  shift
  "$program" "$@" >"$work/game.out" 2>"$work/game.err" &
  game_pid=$!
  window=""
  wait_for 10 shown "$name" && window=$(titled "$name")
  [ -n "$window" ] && activate "$window"
  [ -n "$window" ]
}
# stop_game: closes the window; the program's exit status.
stop_game() {
  wmctrl -i -c "$window"
  wait_for 5 process_ended "$game_pid" || kill -9 "$game_pid" 2>/dev/null
  wait "$game_pid"
  local code=$?
  game_pid=""
  return $code
}
replays() { ls "$XDG_STATE_HOME/vekmora/replays/" 2>/dev/null | grep -c '\.replay$'; }
newest() { ls -1 "$XDG_STATE_HOME"/vekmora/replays/*.replay | sort | tail -n1; }
verdict() { "$sim" --replay "$@" 2>"$work/sim.err"; }
# keys_lines KEYS: how many lines of the newest replay say KEYS (letters of LRUDS) are held from a frame on.
keys_lines() {
  local count
  count=$(grep -cE "^[0-9]+ $1\$" "$(newest 2>/dev/null)" 2>/dev/null)
  echo "${count:-0}"
}
more_keys_lines() { [ "$(keys_lines "$1")" -gt "$2" ]; }
# hold KEY KEYS: holds the key (xdotool's name) down until the replay has one more line of KEYS held.
hold() {
  local before
  before=$(keys_lines "$2")
  xdotool keydown --window "$window" "$1"
  wait_for 10 more_keys_lines "$2" "$before" || fail "the replay does not show $2 held"
  xdotool keyup --window "$window" "$1"
}
# drawn: the window shows a frame of the game: the controls line of its heads-up display is drawn.
drawn() {
  local darkest
  darkest=$(timeout 10 import -window "$window" png:- 2>/dev/null |
    convert png:- -crop 104x16+10+10 +repage -colorspace Gray -format '%[fx:minima]' info: 2>/dev/null)
  awk -v m="${darkest:-1}" 'BEGIN { exit !(m < 0.5) }'
}
paused() { asleep "$game_pid"; }

xsession_start || exit 1
focus_thief_start

# A run with keys and a pause in the middle, recorded into the folder by default.
check "the game starts" start_game "$title"
hold Right R
xdotool keydown --window "$window" space
hold Up US
xdotool keyup --window "$window" space
activate "$focus_thief"
check "the game pauses while another window has the focus" wait_for 5 paused
activate "$window"
hold Down D
hold Left L
hold space S
check "closing the window ends the recorded run with 0" stop_game
check "one replay in the folder" test "$(replays)" -eq 1
check "the folder is private" test "$(stat -c %a "$XDG_STATE_HOME/vekmora/replays")" = 700
run=$(newest)
cp "$run" "$work/run.replay"
check "the replay is complete" grep -q '^end ' "$work/run.replay"
frames=$(awk '/^end / { print $2 }' "$work/run.replay")
out=$(verdict "$work/run.replay" --dump "$work/run.jsonl")
check "the simulator verifies it (got \"$out\" $(cat "$work/sim.err"))" test "$out" = "replay verified: $frames frames"
check "the run has keys and checks" test "$(grep -c '^[0-9]' "$work/run.replay")" -ge 6 -a "$(grep -c '^check' "$work/run.replay")" -ge 2

# Watched in the window: the keyboard steers nothing, the caption gives the verdict, the last frame stays
# and is the simulator's.
check "the replay is shown" start_game "$title - replay" --replay "$work/run.replay"
xdotool keydown --window "$window" Up
ended() { [[ $(xdotool getwindowname "$window" 2>/dev/null) == "$title - replay: replay verified: $frames frames; "* ]]; }
check "the caption says the watched replay verified" wait_for 30 ended
xdotool keyup --window "$window" Up
"$sim" --replay "$work/run.replay" --png "$((frames - 1)):$work/last.png" >/dev/null 2>&1
shows_last() {
  timeout 10 import -window "$window" "$work/shown.png" 2>/dev/null &&
    difference=$(compare -metric AE "$work/shown.png" "$work/last.png" null: 2>&1) && [ "$difference" = 0 ]
}
difference=""
wait_for 5 shows_last
check "the last frame shown is the simulator's (pixels differing: $difference)" test "$difference" = 0
check "watching ends with 0" stop_game
check "watching records nothing" test "$(replays)" -eq 1

# One key line changed: a desync at the first check at or after it.
line=$(grep -nE '^[0-9]+ [LRUDS]*[RL][LRUDS]*$' "$work/run.replay" | head -n1)
number=${line%%:*}
frame=$(echo "${line#*:}" | cut -d' ' -f1)
keys=$(echo "${line#*:}" | cut -d' ' -f2)
swapped=$(echo "$keys" | tr LR RL)
sed "${number}s/.*/$frame $swapped/" "$work/run.replay" >"$work/changed.replay"
first_check=$((frame + 59 - frame % 60))
out=$(verdict "$work/changed.replay")
status=$?
check "a changed key ($frame $keys -> $swapped) is a desync at frame $first_check (got \"$out\", $status)" \
  test "$out" = "desync at frame $first_check" -a $status -eq 1
"$sim" --replay "$work/changed.replay" --dump "$work/changed.jsonl" --png "$first_check:$work/desync.png" >/dev/null 2>&1
check "the desync's dump ends at its frame, the picture is made" \
  test "$(wc -l <"$work/changed.jsonl")" -eq $((first_check + 1)) -a -s "$work/desync.png"

# Killed with SIGKILL: the replay is cut at its last write, at most a second back, and verifies that far.
check "the game starts again" start_game "$title"
xdotool keydown --window "$window" Right
second_check_written() { grep -q '^check 119 ' "$(newest)"; }
check "the second check is written" wait_for 10 second_check_written
xdotool keyup --window "$window" Right
# a key the replay has not taken yet when the game is killed
xdotool keydown --window "$window" space
kill -9 "$game_pid"
wait "$game_pid" 2>/dev/null
game_pid=""
out=$(verdict "$(newest)")
status=$?
check "the killed run's replay is cut and verifies (got \"$out\", $status)" \
  bash -c "[[ '$out' =~ ^replay\ cut\ at\ frame\ ([0-9]+)$ ]] && [ \${BASH_REMATCH[1]} -ge 120 ] && [ $status -eq 0 ]"

# The folder keeps the newest 20 of its replays and nothing else is touched.
# each made at the time its name says, as a run's replay is
for i in $(seq 10 34); do
  touch -d "2020-01-01 00:00:$i UTC" "$XDG_STATE_HOME/vekmora/replays/20200101-0000${i}Z.replay"
done
echo notes >"$XDG_STATE_HOME/vekmora/replays/notes.txt"
# with the two runs above, 27 before this run and 28 after it: the 8 oldest go
check "the game starts with 27 replays in the folder" start_game "$title"
check "the game plays" wait_for 5 drawn
stop_game
check "20 replays are kept (got $(replays))" test "$(replays)" -eq 20
check "the oldest went first" test ! -e "$XDG_STATE_HOME/vekmora/replays/20200101-000017Z.replay" -a \
  -e "$XDG_STATE_HOME/vekmora/replays/20200101-000018Z.replay"
check "other files stay" test -e "$XDG_STATE_HOME/vekmora/replays/notes.txt"
check "the run just played is kept" grep -q '^end ' "$(newest)"

# A folder that cannot be used is said once and the game plays on; so is a --record through a link.
state=$XDG_STATE_HOME
echo file >"$work/not-a-folder"
export XDG_STATE_HOME=$work/not-a-folder
check "the game starts with an unusable replay folder" start_game "$title"
check "the game plays" wait_for 5 drawn
check "the game still runs" kill -0 "$game_pid"
check "the game exits with 0" stop_game
check "the folder is said once ($(head -c 300 "$work/game.err"))" test "$(grep -c 'cannot keep the replays' "$work/game.err")" -eq 1
export XDG_STATE_HOME=$state
# a replay folder others may write in is not used, nor is it made private behind the user's back
chmod 0777 "$XDG_STATE_HOME/vekmora/replays"
before=$(replays)
check "the game starts with a replay folder anyone may write in" start_game "$title"
check "the game plays" wait_for 5 drawn
check "the game exits with 0" stop_game
check "that folder is said once and left as it is" test "$(grep -c 'only they may write in' "$work/game.err")" -eq 1 -a \
  "$(replays)" -eq "$before" -a "$(stat -c %a "$XDG_STATE_HOME/vekmora/replays")" = 777
chmod 0700 "$XDG_STATE_HOME/vekmora/replays"
ln -s "$work/not-a-folder" "$work/link.replay"
check "the game starts with --record through a link" start_game "$title" --record "$work/link.replay"
check "the game plays" wait_for 5 drawn
check "the game exits with 0" stop_game
check "the link is refused once and not followed" test "$(grep -c 'cannot create the replay' "$work/game.err")" -eq 1 -a \
  "$(cat "$work/not-a-folder")" = file

report_failures replay
