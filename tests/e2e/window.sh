#!/usr/bin/env bash
# The real program in a private X session: window, heads-up display, keys, pause on focus loss,
# fullscreen (sharply scaled or at whole factors), single instance, close. Usage: window.sh BUILD_DIR SOURCE_DIR
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/e2e.sh" "$@"
program="$build/vekmora"
e2e_needs "$program"
game_pid=""

one_window() { [ "$(windows_titled "$title" | wc -l)" -eq 1 ]; }
first_window() { windows_titled "$title" | head -n1; }
viewable() { xwininfo -id "$window" | grep -q 'IsViewable'; }

# shot NAME: the window's client pixels as a PNG.
# The X server can refuse one grab while the window manager is busy with the window: up to three tries.
shot() {
  local try
  for try in 1 2 3; do
    timeout 10 import -window "$window" "$work/$1.png" 2>/dev/null && return 0
    sleep 0.2
  done
  return 1
}
# darkest NAME GEOMETRY: brightness (0 black .. 1 white) of the darkest pixel of a client area region.
darkest() { convert "$work/$1.png" -crop "$2" +repage -colorspace Gray -format '%[fx:minima]' info:; }
same_region() { [ "$(compare -metric AE -crop "$3" "$work/$1.png" "$work/$2.png" null: 2>&1)" = "0" ]; }
differs() { ! same_region "$@"; }
not_white() { awk -v m="$1" 'BEGIN { exit !(m < 0.5) }'; }
white() { awk -v m="$1" 'BEGIN { exit !(m >= 0.5) }'; }
# The seconds counter's digits: DrawNumber at (380, 10), before the "秒" at 420.
SECONDS_AREA=40x16+380+10

# geometry: the client area's size and place on the screen, WIDTHxHEIGHT+X+Y.
geometry() {
  xwininfo -id "$window" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
                                /Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h "+" x "+" y }'
}
geometry_is() { [ "$(geometry)" = "$1" ]; }
root_shot() { timeout 10 import -window root "$work/$1.png"; }
brightest() { convert "$work/$1.png" -crop "$2" +repage -colorspace Gray -format '%[fx:maxima]' info:; }
# framed_on_black SCREEN FRAME: on a screenshot of the whole screen, everything outside FRAME is black.
framed_on_black() {
  root_shot framed &&
    convert "$work/framed.png" -fill black -draw "rectangle $(awk -v f="$2" 'BEGIN {
      split(f, p, /[x+]/); print p[3] "," p[4] " " p[3] + p[1] - 1 "," p[4] + p[2] - 1 }')" "$work/outside.png" &&
    [ "$(convert "$work/outside.png" -format '%[fx:maxima]' info:)" = 0 ] &&
    [ "$(convert "$work/framed.png" -crop "$2" +repage -format '%[fx:maxima]' info:)" != 0 ]
}
# The controls text of the heads-up display, drawn last over everything: the simulator's frame 0 holds
# the same pixels there as every frame of the game.
CONTROLS_AREA=200x34+10+10
"$build/tools/sim/vekmora-sim" --frames 1 --png "0:$work/sim.png" >/dev/null
# hud_matches_root FACTOR LEFT TOP: the controls text on the whole screen's picture, with the frame's top
# left corner at (LEFT, TOP), is the simulator's enlarged FACTOR times, pixel for pixel.
hud_matches_root() {
  local factor=$1 left=$2 top=$3
  root_shot hud_root &&
    convert "$work/sim.png" -crop $CONTROLS_AREA +repage -scale "$((factor * 100))%" "$work/hud_want.png" &&
    convert "$work/hud_root.png" -crop "$((200 * factor))x$((34 * factor))+$((left + 10 * factor))+$((top + 10 * factor))" \
      +repage "$work/hud_got.png" &&
    [ "$(compare -metric AE "$work/hud_want.png" "$work/hud_got.png" null: 2>&1)" = "0" ]
}
# hud_sharp_root PICTURE: the same for a sharply scaled picture WIDTHxHEIGHT+LEFT+TOP, against the
# simulator's frame scaled by the rule worked out on its own in sharp_reference.py.
hud_sharp_root() {
  root_shot hud_root &&
    python3 "$source_dir/tests/e2e/sharp_reference.py" "$work/sim.png" "$work/hud_root.png" "$1" $CONTROLS_AREA \
      >"$work/sharp.log"
}

# without a usable display the program says so in one line and ends with 1, rather than running unseen;
# bad scale or low-power values end it with 2. Each case: name, status, start of the line, environment
# changes, arguments.
# SDL_VIDEODRIVER empty is no choice, as when unset; ":65000" is a display no server answers; the display
# started here lets in only holders of its cookie, which the program is not given.
# Private folders for the single-instance check, so no other game running for this user is found instead.
mkdir -m 0700 "$work/runtime" "$work/home" "$work/tmp"
xauth -q -f "$work/cookie" add :0 . 0123456789abcdef0123456789abcdef
Xvfb -displayfd 3 -auth "$work/cookie" -nolisten tcp 3>"$work/refusing" 2>/dev/null &
refusing_pid=$!
wait_for 5 test -s "$work/refusing"
refusing=":$(head -n1 "$work/refusing")"
while IFS='|' read -r name expected_status expected_line environment arguments; do
  # shellcheck disable=SC2086 # both lists are split on purpose
  timeout 10 env XDG_RUNTIME_DIR="$work/runtime" TMPDIR="$work/tmp" HOME="$work/home" XDG_CACHE_HOME= \
    env -u WAYLAND_DISPLAY -u VEKMORA_SCALE -u VEKMORA_INTEGER_SCALE -u VEKMORA_LOW_POWER $environment \
      "$program" $arguments \
    >"$work/refused.out" 2>"$work/refused.err"
  refused_status=$?
  check "$name: exit status $expected_status (got $refused_status)" test "$refused_status" -eq "$expected_status"
  check "$name: one line on stderr, \"$expected_line\"" \
    test "$(wc -l <"$work/refused.err")" -eq 1 -a "$(head -c ${#expected_line} "$work/refused.err")" = "$expected_line"
done <<CASES
DISPLAY unset|1|vekmora: cannot open a window: DISPLAY is not set|-u DISPLAY
DISPLAY unset, SDL_VIDEODRIVER empty|1|vekmora: cannot open a window: DISPLAY is not set|-u DISPLAY SDL_VIDEODRIVER=
DISPLAY unset, no runtime folder|1|vekmora: cannot open a window: DISPLAY is not set|-u DISPLAY -u XDG_RUNTIME_DIR
DISPLAY pointing nowhere|1|vekmora: cannot open a window: the X display named by DISPLAY does not answer|DISPLAY=:65000
no such video driver|1|vekmora: cannot open a window: no usable video driver|-u DISPLAY SDL_VIDEODRIVER=nonesuch
DISPLAY refusing the start|1|vekmora: cannot open a window: the X display named by DISPLAY refused the connection: Authorization required|DISPLAY=$refusing XAUTHORITY=$work/none
DISPLAY refusing, SDL_VIDEODRIVER=x11|1|vekmora: cannot open a window: the X display named by DISPLAY refused the connection: Authorization required|DISPLAY=$refusing XAUTHORITY=$work/none SDL_VIDEODRIVER=x11
--scale 0|2|vekmora: --scale wants a whole number from 1 to 8, not "0"|-u DISPLAY|--scale 0
--scale=9|2|vekmora: --scale wants a whole number from 1 to 8, not "9"|-u DISPLAY|--scale=9
--scale with no value|2|vekmora: --scale needs a whole number|-u DISPLAY|--scale
VEKMORA_SCALE=two|2|vekmora: VEKMORA_SCALE wants a whole number from 1 to 8, not "two"|-u DISPLAY VEKMORA_SCALE=two|
VEKMORA_INTEGER_SCALE=yes|2|vekmora: VEKMORA_INTEGER_SCALE wants 0 or 1, not "yes"|-u DISPLAY VEKMORA_INTEGER_SCALE=yes|
VEKMORA_LOW_POWER=yes|2|vekmora: VEKMORA_LOW_POWER wants 1 (low-power wait) or 0, not "yes"|-u DISPLAY VEKMORA_LOW_POWER=yes|
--low-power, no display|1|vekmora: cannot open a window: DISPLAY is not set|-u DISPLAY VEKMORA_LOW_POWER=yes|--low-power
CASES
kill "$refusing_pid" && wait "$refusing_pid"
refusing_pid=""

# the usage is printed with status 0, and a usage that cannot be written ends with 1, saying why
"$program" --help >"$work/usage.out" 2>&1
usage_status=$?
check "--help: the usage, exit status 0 (got $usage_status)" \
  test "$usage_status" -eq 0 -a "$(head -c 15 "$work/usage.out")" = "usage: vekmora "
usage_has() {
  local pattern
  for pattern; do grep -q -e "$pattern" "$work/usage.out" || return 1; done
}
check "--help: the controls, the keypad and a gamepad among them" \
  usage_has 'arrow keys.*NumLock off' '^  space ' 'F11 or Alt+Enter' '^  gamepad '
"$program" --help >/dev/full 2>"$work/usage.err"
usage_status=$?
check "--help into a full device: exit status 1 (got $usage_status)" test "$usage_status" -eq 1
check "--help into a full device: says why ($(head -c 200 "$work/usage.err"))" \
  test "$(cat "$work/usage.err")" = "vekmora: cannot write the usage: No space left on device"

xsession_start 1024x768 || exit 1
"$program" >"$work/game.log" 2>&1 &
game_pid=$!

wait_for 10 one_window
window=$(first_window)
check "the window is found by its title" test -n "$window"
[ -n "$window" ] || exit 1
size=$(xwininfo -id "$window" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }')
check "the client area is 640x480 (got $size)" test "$size" = "640x480"
# Centred and raised by half the caption, from a dialog frame of 3 and a caption of 19: the outer window
# at ((1024 - 646) / 2, (768 - 505) / 2 - 10) = (189, 121), its client area at (192, 143), whatever frame
# the window manager draws around it.
check "the client area lies at (192, 143) (got $(geometry))" wait_for 3 geometry_is 640x480+192+143

# the heads-up display and its seconds
hud_drawn() { shot hud1 && not_white "$(darkest hud1 104x16+10+10)"; }
wait_for 5 hud_drawn
check "the controls line of the heads-up display is drawn" not_white "$(darkest hud1 104x16+10+10)"
check "the seconds counter is drawn" not_white "$(darkest hud1 $SECONDS_AREA)"
seconds_counted() { shot hud2 && differs hud1 hud2 $SECONDS_AREA; }
check "the seconds counter counts" wait_for 5 seconds_counted

# arrow keys move the ship from (40, 240) up to the top limit y = 50; space fires along its row
check "the ship starts at (40, 240)" not_white "$(darkest hud2 48x16+40+240)"
xdotool keydown --window "$window" Up
ship_at_top() { shot moved && not_white "$(darkest moved 48x16+40+50)" && white "$(darkest moved 48x16+40+240)"; }
wait_for 5 ship_at_top
xdotool keyup --window "$window" Up
# An enemy crossing the start spot spoils one picture; it moves on, so a later one shows the spot clear.
ship_left_start() { shot moved && white "$(darkest moved 48x16+40+240)"; }
check "the up arrow moves the ship away from its start" wait_for 3 ship_left_start
check "the ship reaches the top limit" not_white "$(darkest moved 48x16+40+50)"
# A shot is drawn first at x + 42 and then 8 px further each frame; the dot of "・" lies 7 to 8 px into
# its cell, so in the newest shot's first two frames it falls in columns 89-90 and 97-98, right of the
# ship's last column (85). Steering moves it at most 27 rows a frame from the ship's row 50. Approachers
# hover with their left edge at x + 65 or more and never reach these columns while the ship stands still;
# other enemies only pass through, so the block must first be seen clear, and is then watched while
# space is held: every picture has a one-in-two chance of catching the newest shot there.
AHEAD_OF_SHIP=15x80+87+48
ahead_clear() { shot before_fire && white "$(darkest before_fire $AHEAD_OF_SHIP)"; }
fired=1
for try in $(seq 10); do
  wait_for 3 ahead_clear || break
  xdotool keydown --window "$window" space
  for sample in $(seq 12); do
    shot firing
    if not_white "$(darkest firing $AHEAD_OF_SHIP)"; then
      fired=0
      break
    fi
  done
  xdotool keyup --window "$window" space
  [ "$fired" -eq 0 ] && break
done
check "space fires shots ahead of the ship" test "$fired" -eq 0

# with NumLock off the keypad's 2 is the down arrow: the ship leaves the top limit
xdotool keydown --window "$window" KP_Down
ship_left_top() { shot keypad && white "$(darkest keypad 48x16+40+50)"; }
wait_for 3 ship_left_top
left_top=$?
xdotool keyup --window "$window" KP_Down
check "the keypad's down arrow (NumLock off) moves the ship" test "$left_top" -eq 0

# losing the focus pauses the game; regaining it resumes. Paused, the game waits for a message and wakes
# for nothing, which /proc shows; playing, it runs every frame.
focus_thief_start
paused() { asleep "$game_pid"; }
activate "$focus_thief"
check "the game pauses while another window has the focus" wait_for 5 paused
# The one wait on time: the seconds may only be seen not to count over more than a second.
shot paused1
sleep 1.5
shot paused2
check "the seconds stop while another window has the focus" same_region paused1 paused2 $SECONDS_AREA
activate "$window"
resumed_counts() { shot resumed && differs paused2 resumed $SECONDS_AREA; }
check "the seconds run again once the focus is back" wait_for 5 resumed_counts

# P and Pause pause the game as the focus does, and resume it
for key in p Pause; do
  xdotool key --window "$window" "$key"
  check "$key: the game pauses" wait_for 5 paused
  shot paused
  xdotool key --window "$window" "$key"
  seconds_run() { shot resumed && differs paused resumed $SECONDS_AREA; }
  check "$key again: the seconds run" wait_for 5 seconds_run
done

# F11: borderless fullscreen; 1024x768 takes the frame sharply scaled to the whole screen (1.6 times).
# Losing the focus there pauses as in a window; F11 again gives the window back its size and place.
windowed=$(geometry)
xdotool key --window "$window" F11
check "F11: the window covers the screen" wait_for 5 geometry_is 1024x768+0+0
check "F11: the controls text is the simulator's sharply scaled to 1024x768" wait_for 5 hud_sharp_root 1024x768+0+0
activate "$focus_thief"
check "fullscreen: the game pauses while another window has the focus" wait_for 5 paused
activate "$window"
xdotool key --window "$window" F11
check "F11 again: the window is back at $windowed" wait_for 5 geometry_is "$windowed"
# Esc leaves fullscreen and nothing else; in a window it does nothing
xdotool key --window "$window" F11
check "F11 once more: the window covers the screen" wait_for 5 geometry_is 1024x768+0+0
xdotool key --window "$window" Escape
check "Esc: the window is back at $windowed" wait_for 5 geometry_is "$windowed"
# The game takes its keys in order: once the P after it has paused the game, the Esc has been taken too.
xdotool key --window "$window" Escape p
wait_for 5 paused
check "Esc in a window: it stays at $windowed" geometry_is "$windowed"
xdotool key --window "$window" p

# a second start while the first is minimised restores it, exits 0 and leaves one window
timeout 5 xdotool windowminimize --sync "$window" 2>/dev/null
minimised() { ! viewable; }
check "the window is minimised" wait_for 3 minimised
timeout 10 "$program" >"$work/second.log" 2>&1
second_status=$?
check "a second start exits with 0 (got $second_status)" test "$second_status" -eq 0
check "a second start leaves one window" one_window
check "a second start restores the minimised window" wait_for 3 viewable
check "the first instance still runs" kill -0 "$game_pid"

# closing the window ends the program with 0
wmctrl -c "$title"
check "closing the window ends the program" wait_for 5 process_ended "$game_pid"
# Waiting on a program that did not end would never return: it is ended here and counts as failed.
process_ended "$game_pid" || kill -9 "$game_pid" 2>/dev/null
wait "$game_pid"
status=$?
game_pid=""
check "the program exits with 0 when closed (got $status)" test "$status" -eq 0

# A 1280x1024 screen at 96 dpi: 1:1 unless asked. With --scale 2 or VEKMORA_SCALE=2 the client area is
# 1280x960 and every game pixel a 2x2 block; Alt+Enter and the window manager's fullscreen request fill
# the screen with the frame at 2x, centred at (0, 32).
xsession_start 1280x1024 || exit 1
# start_game ARGUMENT...: the program in the background, and its window once it is shown.
start_game() {
  "$program" "$@" >>"$work/game.log" 2>&1 &
  game_pid=$!
  window=""
  wait_for 10 one_window && window=$(first_window)
  [ -n "$window" ] && wait_for 5 viewable
}
# stop_game: closes the window; the program's exit status.
stop_game() {
  wmctrl -c "$title"
  wait_for 5 process_ended "$game_pid" || kill -9 "$game_pid" 2>/dev/null
  wait "$game_pid"
  local code=$?
  game_pid=""
  return $code
}
crisp() { convert "$work/$1.png" -sample 50% -sample 200% "$work/resampled.png" && same_region "$1" resampled 1280x960+0+0; }

check "1280x1024 at 96 dpi: the program starts" start_game
check "1280x1024 at 96 dpi: the client area is 640x480 (got $(geometry))" test "$(geometry | cut -d+ -f1)" = 640x480
check "the program exits with 0" stop_game
VEKMORA_SCALE=2 start_game
check "VEKMORA_SCALE=2: the client area is 1280x960 (got $(geometry))" test "$(geometry | cut -d+ -f1)" = 1280x960
stop_game
check "--scale 2: the program starts" start_game --scale 2
windowed=$(geometry)
check "--scale 2: the client area is 1280x960 (got $windowed)" test "${windowed%%+*}" = 1280x960
client_left=$(cut -d+ -f2 <<<"$windowed")
client_top=$(cut -d+ -f3 <<<"$windowed")
check "--scale 2: the controls text is the simulator's enlarged 2x" wait_for 5 hud_matches_root 2 "$client_left" "$client_top"
scaled_crisp() { shot scaled && crisp scaled; }
check "--scale 2: every game pixel is a 2x2 block" wait_for 5 scaled_crisp
xdotool key --window "$window" alt+Return
check "Alt+Enter: the window covers the screen" wait_for 5 geometry_is 1280x1024+0+0
check "Alt+Enter: the frame is centred at 2x, black around it" wait_for 5 framed_on_black 1280x1024 1280x960+0+32
check "Alt+Enter: the controls text is the simulator's enlarged 2x" wait_for 5 hud_matches_root 2 0 32
xdotool key --window "$window" alt+Return
check "Alt+Enter again: the window is back at $windowed" wait_for 5 geometry_is "$windowed"
wmctrl -r "$title" -b add,fullscreen
check "a fullscreen request of the window manager covers the screen" \
  wait_for 5 geometry_is 1280x1024+0+0
check "the window manager's fullscreen: the frame is centred at 2x" wait_for 5 framed_on_black 1280x1024 1280x960+0+32
xdotool key --window "$window" F11
check "F11 ends the window manager's fullscreen: back at $windowed" \
  wait_for 5 geometry_is "$windowed"
stop_game
status=$?
check "the scaled program exits with 0 when closed (got $status)" test "$status" -eq 0

# The desktop's scale when none is asked for: GDK_SCALE, else Xft.dpi, else the screen's dpi, over 96 and
# rounded down, never more than fits the screen with the frame. Each case: name, screen, screen dpi,
# Xft.dpi (- for none), environment, arguments, client size.
while IFS='|' read -r name screen dpi xft_dpi environment arguments expected; do
  xsession_start "$screen" "$dpi" || exit 1
  [ "$xft_dpi" = - ] || xprop -root -f RESOURCE_MANAGER 8s -set RESOURCE_MANAGER "Xft.dpi:	$xft_dpi"
  # shellcheck disable=SC2086 # both lists are split on purpose
  env $environment "$program" $arguments >>"$work/game.log" 2>&1 &
  game_pid=$!
  window=""
  wait_for 10 one_window && window=$(first_window)
  size=$([ -n "$window" ] && geometry | cut -d+ -f1)
  check "$name: the client area is $expected (got $size)" test "$size" = "$expected"
  stop_game
done <<'CASES'
Xft.dpi 192|2560x1600|96|192|||1280x960
Xft.dpi 192 on a screen too small for 2x|1280x1024|96|192|||640x480
Xft.dpi 287, rounded down|2560x1600|96|287|||1280x960
GDK_SCALE=3 over Xft.dpi|2560x1600|96|96|GDK_SCALE=3||1920x1440
a 192 dpi screen|2560x1600|192|-|||1280x960
Xft.dpi 96 over a 192 dpi screen|2560x1600|192|96|||640x480
--scale 1 over GDK_SCALE=2|2560x1600|96|-|GDK_SCALE=2|--scale 1|640x480
CASES

# A factor asked for is kept even where the window cannot fit: --scale 2 on 1024x768. Centred, it would
# start above the screen; its frame's top stays on it, the window centred across as far as it goes.
xsession_start 1024x768 || exit 1
# frame_centred_at_top: the window manager's frame starts at the screen's top, as far over the left edge as
# over the right.
frame_centred_at_top() {
  local extents left right top
  extents=$(xprop -id "$window" _NET_FRAME_EXTENTS | sed -n 's/.*= *//p' | tr -d ' ')
  [ -n "$extents" ] || return 1
  IFS=, read -r left right top _ <<<"$extents"
  geometry_is "1280x960+$((left + (1024 - (left + 1280 + right)) / 2))+$top"
}
check "a scale that fits is not warned about (got $(grep -c 'at scale' "$work/game.log"))" \
  test "$(grep -c 'at scale' "$work/game.log")" -eq 0
said_before=$(wc -l <"$work/game.log")
check "--scale 2 on 1024x768: the program starts" start_game --scale 2
check "--scale 2 on 1024x768: said once that it does not fit, and that scale 1 does" \
  test "$(tail -n +$((said_before + 1)) "$work/game.log" | grep -c "^vekmora: at scale 2 the game's 1280x960 pixels do not fit the desktop's usable 1024x768.*scale 1 fits")" -eq 1
check "--scale 2 on 1024x768: the client area is 1280x960 (got $(geometry))" test "$(geometry | cut -d+ -f1)" = 1280x960
check "--scale 2 on 1024x768: the frame is centred across at the screen's top (client at $(geometry))" \
  wait_for 3 frame_centred_at_top
stop_game

# Fullscreen on the commonest laptop and desktop screens: the largest 4:3 picture that fits, sharply scaled,
# centred on black; with --integer-scale or VEKMORA_INTEGER_SCALE=1 the largest whole factor, as a window
# has. Each case: name, screen, environment, arguments, the picture on the screen, its whole factor (0:
# sharply scaled).
while IFS='|' read -r name screen environment arguments picture factor; do
  xsession_start "$screen" || exit 1
  # shellcheck disable=SC2086 # both lists are split on purpose
  env $environment "$program" $arguments >>"$work/game.log" 2>&1 &
  game_pid=$!
  window=""
  wait_for 10 one_window && window=$(first_window)
  check "$name: the program starts" test -n "$window"
  wait_for 5 viewable
  xdotool key --window "$window" F11
  check "$name: F11 covers the screen" wait_for 5 geometry_is "$screen+0+0"
  check "$name: the picture is $picture, black around it" wait_for 5 framed_on_black "$screen" "$picture"
  if [ "$factor" -eq 0 ]; then
    check "$name: the controls text is the simulator's sharply scaled" wait_for 5 hud_sharp_root "$picture"
  else
    check "$name: the controls text is the simulator's enlarged ${factor}x" \
      wait_for 5 hud_matches_root "$factor" "$(cut -d+ -f2 <<<"$picture")" "$(cut -d+ -f3 <<<"$picture")"
  fi
  stop_game
done <<'CASES'
1366x768|1366x768|||1024x768+171+0|0
1920x1080|1920x1080|||1440x1080+240+0|0
1366x768 --integer-scale|1366x768||--integer-scale|640x480+363+144|1
1920x1080 VEKMORA_INTEGER_SCALE=1|1920x1080|VEKMORA_INTEGER_SCALE=1||1280x960+320+60|2
CASES
[ -s "$work/sharp.log" ] && echo "sharp scaling: $(cat "$work/sharp.log")"

# Without a Japanese font the game says so once on standard error, under its name as every message, and in a
# box titled "Vekmora" that comes in the window's place; once the box is closed, the game runs as ever.
printf '<?xml version="1.0"?>\n<fontconfig><cachedir>%s/fc-cache</cachedir></fontconfig>\n' "$work" >"$work/nofonts.conf"
# font_box: the box's window id, as the window manager lists it (xdotool finds no window without a class).
font_box() { wmctrl -l | awk '$NF == "Vekmora" && NF == 4 { print $1 }' | grep .; }
game_shown() {
  local id
  id=$(first_window) && [ -n "$id" ] && xwininfo -id "$id" | grep -q 'IsViewable' && window=$id
}
# start_without_font ERRORS: the program with the font-less configuration, standard error into the file
# ERRORS (appended); true once its box is shown while the game's window is not.
start_without_font() {
  FONTCONFIG_FILE="$work/nofonts.conf" "$program" 2>>"$1" &
  game_pid=$!
  window=""
  wait_for 10 font_box && ! game_shown
}
# close_font_box: the box closed as its title bar's close button does; true once the game's window shows.
close_font_box() { wmctrl -i -c "$(font_box)" && wait_for 10 game_shown; }

check "without a font: a box comes in the window's place" start_without_font "$work/game.log"
import -window root "$work/font_box.png"
check "without a font: the box is drawn (not one colour)" \
  test "$(convert "$work/font_box.png" -format '%k' info:)" -gt 2
check "without a font: closing the box shows the game's window" close_font_box
stop_game
status=$?
check "without a font: exit status 0 when closed (got $status)" test "$status" -eq 0
check "without a font: \"vekmora: no Japanese Gothic font was found\" once" \
  test "$(grep -c '^vekmora: no Japanese Gothic font was found.*fonts-ipafont-gothic' "$work/game.log")" -eq 1

# A standard error whose reader has gone ends neither the message nor the game: the font's is said, the game
# plays on and closes with 0.
mkfifo "$work/gone.fifo"
(exec 3<"$work/gone.fifo") &
check "standard error a closed pipe: the box comes" start_without_font "$work/gone.fifo"
check "standard error a closed pipe: the window opens once the box is closed" close_font_box
check "standard error a closed pipe: the game still runs after its message" kill -0 "$game_pid"
stop_game
status=$?
check "standard error a closed pipe: exit status 0 when closed (got $status)" test "$status" -eq 0

# Started with standard input, output and error closed, as some launchers do, the game holds them with
# /dev/null: its messages never go into the X connection, which would otherwise take those numbers.
standard_descriptors_null() {
  local fd
  for fd in 0 1 2; do
    [ "$(readlink "/proc/$game_pid/fd/$fd")" = /dev/null ] || return 1
  done
}
"$program" 0<&- 1>&- 2>&- &
game_pid=$!
wait_for 10 one_window && window=$(first_window)
check "started with closed descriptors: the window opens" test -n "$window"
check "started with closed descriptors: 0, 1 and 2 are /dev/null" standard_descriptors_null
stop_game

# The X server going away ends the game with status 1, said in one line under its name as every message.
said_before=$(wc -l <"$work/game.log")
start_game
check "a lost display: the program starts" test -n "$window"
kill "$xsession_xvfb_pid"
wait_for 5 process_ended "$game_pid" || kill -9 "$game_pid" 2>/dev/null
wait "$game_pid"
lost_status=$?
game_pid=""
lost_said=$(tail -n +$((said_before + 1)) "$work/game.log")
check "a lost display: exit status 1 (got $lost_status)" test "$lost_status" -eq 1
check "a lost display: said as \"vekmora: lost the X display\" and nothing else (got \"$lost_said\")" \
  test "$(grep -c '^vekmora: lost the X display' <<<"$lost_said")" -eq 1 -a "$(wc -l <<<"$lost_said")" -eq 1

report_failures window || { echo "program output:"; cat "$work/game.log"; exit 1; }
