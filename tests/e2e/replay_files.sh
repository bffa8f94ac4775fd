#!/usr/bin/env bash
# The game's replay files as a player meets them: SIGTERM, SIGHUP and SIGINT end a run as closing it does; a
# game killed in its first frames leaves a replay that reads; the folder keeps a new run's replay past
# replays named and dated in the future, and never removes one another copy still writes; --record says
# what stands in its way; a game killed while its no-font box is up lets a later start start.
# Usage: replay_files.sh BUILD_DIR SOURCE_DIR
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/e2e.sh" "$@"
program="$build/vekmora"
sim="$build/tools/sim/vekmora-sim"
e2e_needs "$program" "$sim"
game_pid=""

replays=""
# recorded: the one replay of the folder that holds a seed line, a run's (the header and seed are written
# before the first frame); begun: there is one
recorded() { grep -ls '^seed' "$replays"/*.replay 2>/dev/null | head -n1; }
begun() { [ -n "$(recorded)" ]; }
count() { ls "$replays" | grep -c '\.replay$'; }
verdict() { "$sim" --replay "$1" 2>&1; }
window_of() { windows_titled "$title" --all --pid "$1" | head -n1; }
shown() { [ -n "$(window_of "$1")" ]; }
# start ARGUMENT...: the game in the background with SIGINT as it is for a program started from a terminal
# (a script's background job would have it ignored), its standard error in err.txt; true once its window shows
start() {
  env --default-signal=INT "$program" "$@" 2>"$work/err.txt" &
  game_pid=$!
  wait_for 10 shown "$game_pid"
}
# ended: the game's exit status once it has ended by itself (a kill after 10 s is a failure)
ended() {
  wait_for 10 process_ended "$game_pid" || { kill -9 "$game_pid"; fail "the game did not end"; }
  wait "$game_pid"
  local code=$?
  game_pid=""
  return $code
}

xsession_start || exit 1
replays=$XDG_STATE_HOME/vekmora/replays

echo "== SIGTERM, SIGHUP and SIGINT end the run as closing the window does"
# a window that takes the focus pauses the game, which then waits for events: the signal must end the wait
focus_thief_start
paused() { asleep "$game_pid"; }
while read -r signal status; do
  rm -f "$replays"/*
  check "$signal: the game starts" start
  wait_for 10 begun
  activate "$focus_thief"
  check "$signal: the game is paused" wait_for 5 paused
  kill -"$signal" "$game_pid"
  ended
  code=$?
  check "$signal while paused: exit status $status (got $code)" test "$code" -eq "$status"
  run=$(recorded)
  check "$signal: the replay has its end line" grep -q '^end ' "$run"
  said=$(verdict "$run")
  check "$signal: the replay verifies ($said)" test "$said" = "replay verified: $(awk '/^end / { print $2 }' "$run") frames"
  check "$signal: nothing said ($(head -c 200 "$work/err.txt"))" test ! -s "$work/err.txt"
done <<'CASES'
TERM 0
HUP 0
INT 130
CASES
# a second request while the first is served, or one ignored by whoever started the game
start
wait_for 10 begun
kill -TERM "$game_pid"
kill -TERM "$game_pid" 2>/dev/null
ended
code=$?
check "two SIGTERMs at once: ended with 0 or by the second (got $code)" test "$code" -eq 0 -o "$code" -eq 143
env --ignore-signal=HUP "$program" 2>"$work/err.txt" &
game_pid=$!
wait_for 10 shown "$game_pid"
kill -HUP "$game_pid"
sleep 0.5
check "SIGHUP ignored at the start stays ignored" kill -0 "$game_pid"
kill -TERM "$game_pid"
ended
check "then SIGTERM ends it with 0" test $? -eq 0

echo "== killed in its first frames, the game leaves a replay that reads"
# killed as soon as its replay has its name, which the recorder gives it as it starts
named() { ls "$replays"/*.replay >/dev/null 2>&1; }
for run in 1 2 3; do
  rm -f "$replays"/*
  "$program" 2>"$work/err.txt" &
  game_pid=$!
  wait_for 10 named
  kill -9 "$game_pid"
  wait "$game_pid" 2>/dev/null
  game_pid=""
  said=$(verdict "$(ls "$replays"/*.replay)")
  check "killed at once ($run): \"$said\"" bash -c "[[ '$said' =~ ^replay\ cut\ at\ frame\ [0-9]+$ ]]"
done

echo "== the folder keeps a new run's replay past replays named in the future"
rm -f "$replays"/*
for i in $(seq 10 29); do
  touch -d "2099-01-01 00:00:$i UTC" "$replays/20990101-0000${i}Z.replay"
done
check "the game starts with twenty replays named and dated 2099" start
wait_for 10 begun
kill -TERM "$game_pid"
ended
check "twenty are kept (got $(count))" test "$(count)" -eq 20
check "the new run's replay is one of them" test "$(grep -l '^end ' "$replays"/*.replay | wc -l)" -eq 1

echo "== a replay another copy of the game still writes is never removed"
rm -f "$replays"/*
check "a first game starts" start
first=$game_pid
wait_for 10 begun
written=$(recorded)
# everything else newer and longer than it: by its time and its size it is the first to go
for i in $(seq 10 34); do
  head -c 8192 /dev/zero | tr '\0' '#' >"$replays/20990101-0000${i}Z.replay"
  touch -d "2099-01-01 00:00:$i UTC" "$replays/20990101-0000${i}Z.replay"
done
# a second copy outside the first one's single-instance rendezvous, which does not raise it
mkdir -m 700 "$work/runtime"
XDG_RUNTIME_DIR=$work/runtime "$program" 2>"$work/other.txt" &
other_pid=$!
check "a second game starts outside the first one's rendezvous" wait_for 10 shown "$other_pid"
kill -TERM "$other_pid"
wait_for 10 process_ended "$other_pid"
wait "$other_pid"
check "and ends with 0 ($(head -c 200 "$work/other.txt"))" test $? -eq 0
other_pid=""
check "the first game's replay is kept as it is written" test -e "$written"
check "the rest is kept to twenty, the second run's among them (got $(count))" test "$(count)" -eq 21
kill -TERM "$first"
ended
check "the first game's replay ends whole" grep -q '^end ' "$written"

echo "== --record says what stands in its way"
mkdir "$work/folder"
mkfifo "$work/fifo.replay"
ln -s "$work/run.replay" "$work/link.replay"
echo kept >"$work/run.replay"
# target, what is said
while IFS='|' read -r target said; do
  start --record "$target"
  kill -TERM "$game_pid"
  ended
  check "--record $target: said \"$said\" ($(head -c 200 "$work/err.txt"))" \
    grep -qF "vekmora: cannot create the replay $target ($said); the run goes on unrecorded" "$work/err.txt"
done <<CASES
$work/link.replay|it is a link, and a replay is never written through one
$work/folder|it is a folder
/dev/null|it is a device; a replay is written to a regular file
$work/fifo.replay|it is a FIFO; a replay is written to a regular file
$work/nowhere/run.replay|its folder does not exist
CASES
check "the link's file is left as it was" test "$(cat "$work/run.replay")" = kept
if mkdir "$work/read-only" && mount -t tmpfs -o ro,size=64k tmpfs "$work/read-only" 2>/dev/null; then
  start --record "$work/read-only/run.replay"
  kill -TERM "$game_pid"
  ended
  check "--record on a read-only file system says so ($(head -c 200 "$work/err.txt"))" \
    grep -qF "cannot create the replay $work/read-only/run.replay (the file system is read-only)" "$work/err.txt"
  umount "$work/read-only"
else
  echo "(skipped: --record on a read-only file system: mounting one takes root)"
fi
# while a game runs, a second start raises it and records nothing: said, and no file made
check "a game starts to record into run.replay" start --record "$work/run.replay"
first=$game_pid
"$program" --record "$work/second.replay" 2>"$work/err.txt"
check "a second start with --record exits 0" test $? -eq 0
check "it says it recorded nothing ($(head -c 200 "$work/err.txt"))" grep -qF \
  "vekmora: another Vekmora is running: its window was brought forward, and nothing was recorded into $work/second.replay" \
  "$work/err.txt"
check "and makes no file" test ! -e "$work/second.replay"
game_pid=$first
kill -TERM "$game_pid"
ended
check "the first game's replay ends whole" grep -q '^end ' "$work/run.replay"
# a replays folder that is a link is named so
rm -rf "$replays"
ln -s "$work/folder" "$replays"
start
kill -TERM "$game_pid"
ended
check "a linked replays folder is said to be a link ($(head -c 300 "$work/err.txt"))" \
  grep -q "vekmora/replays is a link, and the replays are never kept through one" "$work/err.txt"
rm "$replays"

echo "== a game killed while its no-font box is up lets a later start start"
printf '<?xml version="1.0"?>\n<fontconfig><cachedir>%s/fc-cache</cachedir></fontconfig>\n' "$work" >"$work/nofonts.conf"
font_box() { wmctrl -l | awk '$NF == "Vekmora" && NF == 4 { print $1 }' | grep -q .; }
FONTCONFIG_FILE="$work/nofonts.conf" "$program" 2>"$work/err.txt" &
game_pid=$!
check "without a font the box comes" wait_for 10 font_box
kill -9 "$game_pid"
wait "$game_pid" 2>/dev/null
game_pid=""
check "the box goes with the game" wait_for 5 eval '! font_box'
check "a later start opens its window" start
check "and runs ($(head -c 200 "$work/err.txt"))" kill -0 "$game_pid"
kill -TERM "$game_pid"
ended

report_failures "replay files"
