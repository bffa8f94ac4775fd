#!/usr/bin/env bash
# Another user racing the outputs: a folder on the way is swapped, again and again, with that user's link to
# a private folder of this user's while the simulator writes its dump and picture, the game its --record
# replay and its replay folder. Nothing may be made, changed or left outside the folder the run named, and
# a run that says nothing must have written there. Takes root (a second user); skipped by name otherwise.
# Usage: output_races.sh BUILD_DIR SOURCE_DIR [RUNS]
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/e2e.sh" "$@"
runs=${3:-300}
sim=$build/tools/sim/vekmora-sim
program=$build/vekmora
swap=$build/tests/swap_names
e2e_needs "$sim" "$program" "$swap"
if [ "$(id -u)" -ne 0 ] || ! setpriv --reuid=65534 --regid=65534 --clear-groups true 2>/dev/null; then
  echo "(skipped: the output races: another user racing this one takes root and setpriv)"
  exit 0
fi
other=65534
as_other() { setpriv --reuid=$other --regid=$other --clear-groups "$@"; }
swapper=""
chmod 755 "$work"
cd "$work" || exit 1
umask 022

# state FOLDER: everything about a folder and what it holds, to tell any change
state() { find "$1" -printf '%p %i %y %m %U %s %C@ %l\n' | sort; find "$1" -type f -exec cat {} +; }
# race SHARED A B: the other user swaps SHARED/A and SHARED/B until stopped; halted between checks
race() { setpriv --reuid=$other --regid=$other --clear-groups "$swap" "$@" & swapper=$!; }
# a stop takes effect on its own time: the swapper may make another exchange before it is stopped
halt() {
  kill -STOP "$swapper"
  local state=""
  until [ "$state" = T ]; do read -r _ _ state _ <"/proc/$swapper/stat" || return; done
}
resume() { kill -CONT "$swapper"; }
# a halted swapper takes its SIGTERM once it goes on
stop_race() { kill "$swapper"; kill -CONT "$swapper"; wait "$swapper" 2>/dev/null; swapper=""; }
# real SHARED: which of the two names is the other user's folder now (the race halted)
real() { if [ -L "$1/d" ]; then echo "$1/e"; else echo "$1/d"; fi; }
# setup SHARED: SHARED anyone may write in (not sticky) holding the other user's folder d and their link e
# to locked, this user's folder that nobody else may enter
setup() {
  mkdir -m 777 "$1"
  as_other mkdir -m 755 "$1/d"
  as_other ln -s ../locked "$1/e"
}

echo "== the simulator's dump and picture through a folder swapped with another user's link"
mkdir -m 700 locked
echo precious >locked/out.json
echo precious >locked/out.png
"$sim" --frames 2000 --dump ref.json --png 1999:ref.png || fail "reference run: status $?"
setup shared
locked_before=$(state locked)
race shared d e
written=0 refused=0
for run in $(seq "$runs"); do
  # the other user's own file, anyone may write, where the dump goes: replacing it lends none of its bits
  halt
  folder=$(real shared)
  as_other sh -c "umask 0; echo theirs >$folder/out.json"
  resume
  "$sim" --frames 2000 --dump shared/d/out.json --png 1999:shared/d/out.png 2>err.txt
  status=$?
  halt
  folder=$(real shared)
  case $status in
  0) written=$((written + 1))
     cmp -s "$folder/out.json" ref.json && cmp -s "$folder/out.png" ref.png ||
       fail "run $run: exit 0 without both outputs whole in the folder named"
     [ "$(stat -c '%u %a' "$folder/out.json" "$folder/out.png" | sort -u)" = "0 644" ] ||
       fail "run $run: the outputs are $(stat -c '%U %a' "$folder/out.json" "$folder/out.png" | tr '\n' ' ')" ;;
  2) refused=$((refused + 1))
     grep -q "^vekmora-sim: cannot write shared/d/out\.\(json\|png\): another user's link" err.txt ||
       fail "run $run: $(head -c 200 err.txt)"
     [ "$(cat "$folder/out.json")" = theirs ] && [ ! -e "$folder/out.png" ] ||
       fail "run $run: refused, yet an output was made" ;;
  *) fail "run $run: status $status, $(head -c 200 err.txt)" ;;
  esac
  rm -f "$folder/out.json" "$folder/out.png"
  [ "$(state locked)" = "$locked_before" ] ||
    { fail "run $run changed the private folder: $(diff <(echo "$locked_before") <(state locked))"; break; }
  [ "$(ls -A shared | tr '\n' ' ')" = "d e " ] || { fail "run $run left $(ls -A shared) in the shared folder"; break; }
  [ -z "$(ls -A "$folder")" ] || { fail "run $run left $(ls -A "$folder") in the folder named"; break; }
  resume
done
stop_race
echo "$runs runs: $written wrote into the other user's folder, $refused refused their link"
[ "$written" -gt 0 ] && [ "$refused" -gt 0 ] || fail "the swaps never met the runs: the race was not run"

# The game runs without a display (SDL's offscreen driver) and is ended by SIGTERM, as closing it does; its
# single-instance rendezvous is this test's own.
mkdir -m 700 runtime
# Started in the background, where it is a copy of this shell until the exec: none of its traps.
game() {
  trap - EXIT INT TERM
  exec env -u DISPLAY SDL_VIDEODRIVER=offscreen XDG_RUNTIME_DIR="$work/runtime" "$program" "$@"
}
# play BEGUN ARGUMENT...: a run until the command BEGUN finds its replay begun (the seed line is written
# before the first frame), or it has said why not; then SIGTERM ends it, as a close once its window runs
# (status 0), at once before (143). Its status is left in status, what it said in err.txt.
play() {
  local begun=$1 i
  shift
  # what the last run said is gone before this one may be judged by it
  : >err.txt
  game "$@" 2>err.txt &
  local pid=$!
  for ((i = 0; i < 1000; i++)); do
    $begun || [ -s err.txt ] || process_ended $pid || { sleep 0.01; continue; }
    break
  done
  kill -TERM $pid 2>/dev/null
  wait $pid
  status=$?
  [ "$i" -lt 1000 ] || fail "a run neither recorded nor said why in 10 s"
}

echo "== the game's --record through a folder swapped with another user's link"
echo precious >locked/run.replay
setup record
# either name may lead to the other user's folder as the race goes
record_begun() { grep -qs '^seed' record/d/run.replay record/e/run.replay; }
locked_before=$(state locked)
race record d e
written=0 refused=0
for run in $(seq "$runs"); do
  # the other user's own file, anyone may write, where the replay goes: it is replaced, never written into
  halt
  folder=$(real record)
  as_other sh -c "umask 0; echo theirs >$folder/run.replay"
  resume
  play record_begun --record record/d/run.replay
  halt
  folder=$(real record)
  if [ ! -s err.txt ] && [ $status -eq 0 ]; then
    written=$((written + 1))
    [ "$(tail -n1 "$folder/run.replay" | cut -d' ' -f1)" = end ] ||
      fail "run $run: said nothing, but the folder named holds no whole replay"
    [ "$(stat -c '%u %a' "$folder/run.replay")" = "0 644" ] ||
      fail "run $run: the replay is $(stat -c '%U %a' "$folder/run.replay")"
  else
    refused=$((refused + 1))
    grep -q "^vekmora: cannot create the replay record/d/run.replay (another user's link" err.txt &&
      [ $status -eq 0 -o $status -eq 143 ] || fail "run $run: status $status, $(head -c 200 err.txt)"
    [ "$(cat "$folder/run.replay")" = theirs ] || fail "run $run: refused, yet the other user's file was replaced"
  fi
  rm -f "$folder/run.replay"
  [ "$(state locked)" = "$locked_before" ] ||
    { fail "run $run changed the private folder: $(diff <(echo "$locked_before") <(state locked))"; break; }
  [ "$(ls -A record | tr '\n' ' ')" = "d e " ] || { fail "run $run left $(ls -A record) in the shared folder"; break; }
  [ -z "$(ls -A "$folder")" ] || { fail "run $run left $(ls -A "$folder") in the folder named"; break; }
  resume
done
stop_race
echo "$runs runs: $written recorded into the other user's folder, $refused refused their link"
[ "$written" -gt 0 ] && [ "$refused" -gt 0 ] || fail "the swaps never met the runs: the race was not run"

echo "== the game's replay folder, its state folder swapped with another user's link"
# this user's state folder in a folder anyone may write, swapped with the other user's link to a private
# folder of this user's holding more replays than are kept
mkdir -m 777 states
mkdir -m 700 states/d hidden
mkdir -p -m 700 hidden/vekmora/replays
for i in $(seq 10 35); do echo precious >"hidden/vekmora/replays/20200101-0000${i}Z.replay"; done
as_other ln -s ../hidden states/e
hidden_before=$(state hidden)
export XDG_STATE_HOME=$work/states/d
state_begun() { grep -qs '^seed' states/d/vekmora/replays/*.replay states/e/vekmora/replays/*.replay; }
race states d e
written=0 refused=0
for run in $(seq "$runs"); do
  play state_begun
  halt
  folder=$(real states)
  if [ ! -s err.txt ] && [ $status -eq 0 ]; then
    written=$((written + 1))
    [ "$(cat "$folder"/vekmora/replays/*.replay 2>/dev/null | grep -c '^end ')" -eq 1 ] ||
      fail "run $run: said nothing, but the state folder holds no whole replay"
  else
    refused=$((refused + 1))
    grep -q "^vekmora: cannot keep the replays in $work/states/d/vekmora/replays: .* another user's link" err.txt &&
      [ $status -eq 0 -o $status -eq 143 ] || fail "run $run: status $status, $(head -c 200 err.txt)"
  fi
  rm -f "$folder"/vekmora/replays/*
  [ "$(state hidden)" = "$hidden_before" ] ||
    { fail "run $run changed the private folder: $(diff <(echo "$hidden_before") <(state hidden))"; break; }
  [ "$(ls -A states | tr '\n' ' ')" = "d e " ] || { fail "run $run left $(ls -A states) in the shared folder"; break; }
  resume
done
stop_race
echo "$runs runs: $written recorded into this user's state folder, $refused refused the other user's link"
[ "$written" -gt 0 ] && [ "$refused" -gt 0 ] || fail "the swaps never met the runs: the race was not run"

report_failures "output races"
