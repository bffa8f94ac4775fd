#!/usr/bin/env bash
# Times a second start against a minimised game, in a private X session, until the first is restored
# and raised and the second has exited; then the game's processor use while it sits minimised.
#
# Usage: scripts/bench-second-start.sh [PROGRAM] [RUNS] [IDLE_SECONDS]
#   PROGRAM       the game to time (default: built here as Release into build/bench-second-start)
#   RUNS          second starts to time (default 20)
#   IDLE_SECONDS  how long to watch the minimised game's processor ticks (default 10; 0 skips it)
# Prints one line per figure, "name: value", medians in milliseconds:
#   second start exited: median MS (min MS, max MS) over N runs
#   second start until the first is viewable again: median MS over N runs
#   first raised to the active window: COUNT of N
#   processor ticks while minimised for S s: TICKS (user + system, at CLK_TCK per second)
# Exit status 1 when a run did not restore the window or a second start did not exit with 0.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
program=${1:-}
runs=${2:-20}
idle_seconds=${3:-10}
source "$root/scripts/common.sh"
title=$VEKMORA_TITLE

if [ -z "$program" ]; then
  cmake -S "$root" -B "$root/build/bench-second-start" -DCMAKE_BUILD_TYPE=Release -DVEKMORA_TESTS=OFF \
        -DVEKMORA_BENCH=OFF >/dev/null || exit 1
  cmake --build "$root/build/bench-second-start" --target vekmora -j"$jobs" >/dev/null || exit 1
  program="$root/build/bench-second-start/vekmora"
fi
[ -x "$program" ] || { echo "no program at $program"; exit 1; }

. "$root/scripts/xsession.sh"
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null && wait "$game_pid" 2>/dev/null
  xsession_stop
}
trap cleanup EXIT
trap 'exit 1' INT TERM
xsession_start 1024x768 || exit 1

"$program" >/dev/null 2>&1 &
game_pid=$!
window=""
for _ in $(seq 200); do
  window=$(windows_titled "$title" | head -n1)
  [ -n "$window" ] && break
  sleep 0.05
done
[ -n "$window" ] || { echo "the game's window did not appear"; exit 1; }

viewable() { xwininfo -id "$window" 2>/dev/null | grep -q 'Map State: IsViewable'; }
# now_us: microseconds on the shell's own clock, without starting a process.
now_us() { local t=${EPOCHREALTIME/[.,]/}; echo "$t"; }
median() { sort -n | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

exited=()
viewed=()
raised=0
failures=0
for ((run = 0; run < runs; run++)); do
  timeout 5 xdotool windowminimize --sync "$window" 2>/dev/null
  for _ in $(seq 100); do viewable || break; sleep 0.02; done
  # Long enough for the game to lose the focus and pause.
  sleep 0.3
  start=$(now_us)
  timeout 10 "$program" >/dev/null 2>&1
  status=$?
  end=$(now_us)
  seen=""
  for _ in $(seq 2000); do
    if viewable; then seen=$(now_us); break; fi
  done
  if [ "$status" -ne 0 ] || [ -z "$seen" ]; then
    echo "run $run: second start status $status, window viewable again: ${seen:+yes}${seen:-no}"
    failures=$((failures + 1))
    continue
  fi
  exited+=($(((end - start) / 1000)))
  viewed+=($(((seen - start) / 1000)))
  active=$(xprop -root _NET_ACTIVE_WINDOW 2>/dev/null | awk '{ print $NF }')
  [ -n "$active" ] && [ $((active)) -eq "$window" ] && raised=$((raised + 1))
done

count=${#exited[@]}
if [ "$count" -gt 0 ]; then
  sorted=$(printf '%s\n' "${exited[@]}" | sort -n)
  echo "second start exited: median $(printf '%s\n' "${exited[@]}" | median) ms" \
       "(min $(head -n1 <<<"$sorted") ms, max $(tail -n1 <<<"$sorted") ms) over $count runs"
  echo "second start until the first is viewable again: median $(printf '%s\n' "${viewed[@]}" | median) ms" \
       "over $count runs"
  echo "first raised to the active window: $raised of $count"
fi

if [ "$idle_seconds" -gt 0 ]; then
  timeout 5 xdotool windowminimize --sync "$window" 2>/dev/null
  sleep 0.5
  # Fields 14 and 15 of /proc/PID/stat, counted after the command name (which may hold spaces).
  ticks() { sed 's/^.*) //' "/proc/$game_pid/stat" | awk '{ print $12 + $13 }'; }
  before=$(ticks)
  sleep "$idle_seconds"
  after=$(ticks)
  echo "processor ticks while minimised for $idle_seconds s: $((after - before))" \
       "(user + system, at $(getconf CLK_TCK) per second)"
fi
[ "$failures" -eq 0 ]
