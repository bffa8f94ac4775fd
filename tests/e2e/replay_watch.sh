#!/usr/bin/env bash
# The watch's controls in the real window, on the golden replay: space pauses and the frame stays, the
# right arrow steps one and held steps on at the keyboard's repeat rate, + and the keypad's + double the
# speed each, - halves it, the left arrow goes five seconds back, End shows the last frame and Home the
# first, the fastest runs past x8; each frame stopped at is the simulator's picture of it, and the caption,
# read with xdotool getwindowname, tells it. Usage: replay_watch.sh BUILD SOURCE
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/e2e.sh" "$@"
program="$build/vekmora"
sim="$build/tools/sim/vekmora-sim"
e2e_needs "$program" "$sim"
replay=$source_dir/tests/windows/window.replay
frames=$(awk '$1 == "end" { print $2 }' "$replay")
last=$((frames - 1))

caption() { xdotool getwindowname "$window" 2>/dev/null; }
# shown: the frame the caption tells, after "replay: " or after the verdict's "; ".
shown() { caption | sed -n 's/.*\(: \|; \)frame \([0-9]*\), .*/\2/p'; }
shows_frame() { [ "$(shown)" = "$1" ]; }
caption_has() { [[ $(caption) == *"$1"* ]]; }
key() { xdotool key --window "$window" "$@"; }
# is_picture FRAME: the window shows the simulator's picture of that frame, pixel for pixel.
is_picture() {
  "$sim" --replay "$replay" --png "$1:$work/frame.png" >/dev/null 2>&1 &&
    timeout 10 import -window "$window" "$work/shown.png" 2>/dev/null &&
    difference=$(compare -metric AE "$work/shown.png" "$work/frame.png" null: 2>&1) && [ "$difference" = 0 ]
}
# at FRAME WHAT: the caption tells FRAME, and the window shows its picture.
at() {
  difference=""
  check "$2: the caption tells frame $1 (\"$(wait_for 5 shows_frame "$1"; caption)\")" shows_frame "$1"
  wait_for 5 is_picture "$1"
  check "$2: the window shows the simulator's frame $1 (pixels differing: ${difference:-none read})" test "$difference" = 0
}
# rate SECONDS: the frames a second the caption counts over that long.
rate() {
  local from to start end
  from=$(shown)
  start=$(date +%s.%N)
  sleep "$1"
  to=$(shown)
  end=$(date +%s.%N)
  awk -v a="$from" -v b="$to" -v s="$start" -v e="$end" 'BEGIN { printf "%.1f", (b - a) / (e - s) }'
}
near() { awk -v got="$1" -v want="$2" 'BEGIN { exit !(got > want * 0.75 && got < want * 1.25) }'; }

xsession_start || exit 1

"$program" --replay "$replay" >"$work/watch.out" 2>"$work/watch.err" &
game_pid=$!
found() { window=$(xdotool search --name "$(title_pattern "$title - replay" | sed 's/\$$//')" 2>/dev/null | head -n1); [ -n "$window" ]; }
check "the replay's window is shown" wait_for 10 found
activate "$window"
past() { [ "$(shown)" -ge "$1" ] 2>/dev/null; }
check "it plays" wait_for 10 past 60

key space
check "space pauses (\"$(wait_for 5 caption_has "x1 paused"; caption)\")" caption_has "x1 paused"
paused=$(shown)
sleep 1
check "the frame stays while paused" shows_frame "$paused"
at "$paused" "paused"
key Right
at "$((paused + 1))" "a step"
# held down: the first step, then a step for each of the keyboard's repeats (after its delay)
xdotool keydown --window "$window" Right
sleep 1.5
xdotool keyup --window "$window" Right
sleep 0.3
held=$(shown)
steps=$((held - paused - 1))
check "a held right arrow steps on at the keyboard's repeat rate ($steps frames in 1.5 s)" test "$steps" -ge 5
at "$held" "after the held steps"

key space
one=$(rate 2)
key equal
check "+ doubles the speed (\"$(wait_for 5 caption_has ", x2, "; caption)\")" caption_has ", x2, "
two=$(rate 2)
check "x2 runs twice as many frames a second as x1 ($two against $one)" near "$two" "$(awk -v r="$one" 'BEGIN { print 2 * r }')"
key KP_Subtract
key minus
check "the keypad's - and the main keyboard's - halve it twice (\"$(wait_for 5 caption_has ", x1/2, "; caption)\")" \
  caption_has ", x1/2, "
half=$(rate 2)
check "x1/2 runs half as many frames a second as x1 ($half against $one)" near "$half" "$(awk -v r="$one" 'BEGIN { print r / 2 }')"

key space
check "paused again" wait_for 5 caption_has "paused"
stopped=$(shown)
back=$((stopped >= 300 ? stopped - 300 : 0))
key Left
at "$back" "the left arrow: five seconds back from frame $stopped"
key End
check "End: the verdict (\"$(wait_for 10 caption_has "replay verified"; caption)\")" \
  caption_has "replay: replay verified: $frames frames; frame $last, "
at "$last" "End"
key Home
at 0 "Home"

# the fastest from the start: + four times from x1/2 (the keypad's, then the main keyboard's)
key KP_Add KP_Add KP_Add KP_Add equal
check "the fastest (\"$(wait_for 5 caption_has ", fastest paused, "; caption)\")" caption_has ", fastest paused, "
start=$(date +%s.%N)
key space
check "the fastest runs to the end" wait_for 20 caption_has "replay verified"
end=$(date +%s.%N)
fastest=$(awk -v n="$frames" -v s="$start" -v e="$end" 'BEGIN { printf "%.1f", n / (e - s) }')
check "the fastest runs more than eight times x1's frames a second ($fastest against $one)" \
  awk -v f="$fastest" -v r="$one" 'BEGIN { exit !(f > 8 * r) }'
at "$last" "the end at the fastest"

wmctrl -i -c "$window"
wait_for 5 process_ended "$game_pid" || kill -9 "$game_pid" 2>/dev/null
wait "$game_pid"
status=$?
check "watching ends with 0 (status $status)" test "$status" -eq 0
check "the verdict is said on standard output at each end reached" test "$(grep -c "^replay verified: $frames frames$" "$work/watch.out")" -eq 2

report_failures replay_watch
