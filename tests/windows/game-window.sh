# Sourced by the Windows check: starts the real game under Wine and checks its window, a second start and closing,
# its window on a display scaled to 200 %, its options and the message boxes that say what is wrong, and fullscreen.
# Usage: game_window_check EXE WORKDIR REFERENCE_PNG; needs DISPLAY with a window manager, jwine, note and
# scripts/common.sh (fail, VEKMORA_TITLE).

game_pid=""

game_windows() {
  xdotool search --onlyvisible --name "^${VEKMORA_TITLE//./\\.}\$" 2>/dev/null
}

# game_client_size WINDOW: WIDTHxHEIGHT of the X window Wine maps, which is the client area (the window manager
# draws the frame and caption).
game_client_size() {
  xwininfo -id "$1" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'
}

# game_window_open LOG EXE [ARG...]: starts the game under Wine and sets game_window to its window once it
# appears (empty, and status 1, when it does not).
game_window_open() {
  local log=$1 tries
  shift
  "${jwine[@]}" "$@" >"$log" 2>&1 &
  game_pid=$!
  game_window=""
  for tries in $(seq 300); do
    game_window=$(game_windows | head -n1)
    [ -n "$game_window" ] && return 0
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
  done
  return 1
}

# Ends a game left running by a check that failed half-way.
game_window_stop() {
  if [ -n "$game_pid" ]; then
    kill "$game_pid" 2>/dev/null && wait "$game_pid" 2>/dev/null
    game_pid=""
  fi
}

# game_hud_check SCREENSHOT REFERENCE DIR: the controls of the heads-up display are drawn last, so every
# dark pixel of that area on the reference frame is dark on the screenshot too, whatever enemies lie beneath.
game_hud_check() {
  local shot=$1 reference=$2 dir=$3 area=200x34+10+10 missing dark
  convert "$reference" -crop $area +repage -threshold 50% "$dir/hud.reference.png" &&
    convert "$shot" -crop $area +repage -threshold 50% "$dir/hud.game.png" &&
    convert "$dir/hud.reference.png" "$dir/hud.game.png" -compose lighten -composite "$dir/hud.both.png" ||
    { fail "heads-up display: pictures could not be cut"; return; }
  missing=$(compare -metric AE "$dir/hud.reference.png" "$dir/hud.both.png" null: 2>&1)
  dark=$(convert "$dir/hud.reference.png" -negate -format '%[fx:int(mean*w*h+0.5)]' info:)
  if [ "$dark" -eq 0 ]; then
    fail "heads-up display: the reference frame has no text where the controls belong"
  elif [ "$missing" = 0 ]; then
    note "game window: heads-up controls on the screenshot ($dark text pixels, none missing)"
  else
    fail "heads-up display: $missing of $dark text pixels missing on the screenshot"
  fi
}

game_window_check() {
  local exe=$1 dir=$2 reference=$3 window tries size second count status
  game_window_open "$dir/game.log" "$exe"
  window=$game_window
  if [ -z "$window" ]; then
    fail "no window titled $VEKMORA_TITLE appeared"
    game_window_stop
    return
  fi

  size=$(game_client_size "$window")
  if [ "$size" = 640x480 ]; then note "game window: found by its title, client area 640x480"; else
    fail "client area is $size, not 640x480"; fi

  # A couple of seconds of frames, so the seconds counter has moved, then a look.
  sleep 2
  if import -window "$window" "$dir/game.png" 2>"$dir/import.log"; then
    if [ -f "$reference" ]; then game_hud_check "$dir/game.png" "$reference" "$dir"; else
      fail "no simulator frame to hold the screenshot to"; fi
  else
    fail "screenshot failed: $(head -n1 "$dir/import.log")"
  fi

  # A second start finds the first, brings it forward and leaves.
  timeout 60 "${jwine[@]}" "$exe" >"$dir/game-second.log" 2>&1
  second=$?
  sleep 1
  count=$(game_windows | wc -l)
  if [ $second -eq 0 ] && [ "$count" -eq 1 ] && kill -0 "$game_pid" 2>/dev/null; then
    note "second start: exit 0, one window, the first still running"
  else
    fail "second start: exit $second, $count window(s), first instance $(kill -0 "$game_pid" 2>/dev/null &&
          echo running || echo gone)"
  fi

  # Closing through the window manager ends the program with the quit message's code.
  wmctrl -i -c "$window"
  for tries in $(seq 200); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$game_pid" 2>/dev/null; then
    fail "the game did not end when its window was closed"
    game_window_stop
    return
  fi
  wait "$game_pid"
  status=$?
  game_pid=""
  if [ $status -eq 0 ]; then note "closing the window: exit 0"; else fail "closing the window: exit $status"; fi
}

# The program's message boxes, captioned as applib/names.h's ERROR_CAPTION.
game_boxes() {
  xdotool search --onlyvisible --name '^Vekmora$' 2>/dev/null
}
game_box_shown() {
  game_box=$(game_boxes | head -n1)
  [ -n "$game_box" ]
}

# game_box_check LOG WHAT STATUS WORDS EXE [ARG...]: the game, started so, says what is wrong in a message box
# whose text (as Wine's msgbox channel traces it, a quote as \") holds WORDS, opens no window of its own, and
# ends with STATUS once the box is closed.
game_box_check() {
  local log=$1 what=$2 want=$3 words=$4 status
  shift 4
  WINEDEBUG=+msgbox "${jwine[@]}" "$@" >"$log" 2>&1 &
  game_pid=$!
  if ! wait_for 30 game_box_shown; then
    fail "$what: no message box appeared"
    game_window_stop
    return
  fi
  [ -z "$(game_windows)" ] || fail "$what: a game window opened beside the box"
  grep -aq -F "$words" "$log" ||
    fail "$what: the box does not say \"$words\" ($(grep -a 'msgbox' "$log" | head -n1 | cut -c1-200))"
  wmctrl -i -c "$game_box"
  if ! wait_for 20 process_ended "$game_pid"; then
    fail "$what: the game did not end when its box was closed"
    game_window_stop
    return
  fi
  wait "$game_pid"
  status=$?
  game_pid=""
  if [ "$status" -eq "$want" ]; then note "$what: a message box saying so, then exit $status"; else
    fail "$what: exit $status after the box, not $want"; fi
}

# game_window_options_check EXE WORKDIR LINUX_SIM: the options as the C runtime splits the command line, in
# any order: --low-power --scale 2 gives the 2x window (a screen that holds it, at 96 dpi); --record
# "a b.replay" --low-power records into that one file, which the Linux simulator verifies; a replay that
# cannot be read and an unknown argument are said in a message box, with status 2.
game_window_options_check() {
  local exe=$1 dir=$2 sim=$3 window size status verdict made
  if game_window_open "$dir/game-scale.log" "$exe" --low-power --scale 2; then
    window=$game_window
    size=$(game_client_size "$window")
    if [ "$size" = 1280x960 ]; then note "--low-power --scale 2: client area 1280x960"; else
      fail "--low-power --scale 2: client area is $size, not 1280x960"; fi
    wmctrl -i -c "$window"
    wait_for 20 process_ended "$game_pid"
  else
    fail "--low-power --scale 2: no window titled $VEKMORA_TITLE appeared"
  fi
  game_window_stop

  # The names are the working folder's, as a player types them.
  pushd "$dir" >/dev/null || { fail "cannot enter $dir"; return; }
  rm -rf record && mkdir record
  if game_window_open "$dir/game-record.log" "$exe" --record "record/a b.replay" --low-power; then
    window=$game_window
    # The first check line comes after frame 59, written out with it.
    wait_for 30 grep -qs '^check ' "record/a b.replay" || fail "--record \"a b.replay\": no check line written"
    wmctrl -i -c "$window"
    wait_for 20 process_ended "$game_pid"
    wait "$game_pid"
    status=$?
    game_pid=""
    made=$(cd record && ls -A | tr '\n' '|')
    verdict=$(timeout 120 "$sim" --replay "record/a b.replay" 2>&1)
    if [ "$status" -eq 0 ] && [ "$made" = "a b.replay|" ] && [[ $verdict =~ ^"replay verified: "[0-9]+" frames"$ ]]; then
      note "--record \"a b.replay\" --low-power: that file alone, exit 0, Linux's simulator: $verdict"
    else
      fail "--record \"a b.replay\" --low-power: exit $status, files \"$made\", Linux's simulator: $verdict"
    fi
  else
    fail "--record \"a b.replay\" --low-power: no window titled $VEKMORA_TITLE appeared"
  fi
  game_window_stop

  printf 'vekmora replay 1\nseed 1\n5 X\n' >record/bad.replay
  game_box_check "$dir/box-replay.log" "a malformed replay" 2 'bad.replay: replay line 3: keys \"X\"' \
    "$exe" --replay record/bad.replay
  game_box_check "$dir/box-argument.log" "an unknown argument" 2 \
    'unknown argument \"--fullscreen\" (usage: vekmora [--scale N]' "$exe" --low-power --fullscreen
  popd >/dev/null
}

# game_window_scaled_check EXE WORKDIR REFERENCE_PNG: on a display scaled to 200 % (Wine's LogPixels 192,
# on a screen that holds the window twice as large) the game knows the scale from its manifest: a client
# area of 1280x960, every frame pixel a 2x2 block, the heads-up display's controls where they belong.
# The prefix is given back its 96 dpi afterwards.
game_window_scaled_check() {
  local exe=$1 dir=$2 reference=$3 window tries size blocks
  # Wine reads it when its server starts: the server is ended (it saves the registry) and starts anew.
  "${jwine[@]}" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 192 /f >/dev/null 2>&1 ||
    { fail "192 dpi: LogPixels could not be set"; return; }
  wineserver -k
  wineserver -w
  game_window_open "$dir/game-192.log" "$exe"
  window=$game_window
  if [ -z "$window" ]; then
    fail "192 dpi: no window titled $VEKMORA_TITLE appeared"
  else
    size=$(game_client_size "$window")
    if [ "$size" = 1280x960 ]; then note "192 dpi: client area 1280x960"; else
      fail "192 dpi: client area is $size, not 1280x960"; fi
    sleep 2
    if import -window "$window" "$dir/game-192.png" 2>"$dir/import-192.log"; then
      # Crisp: sampled down to one pixel a block and up again, the picture is unchanged.
      convert "$dir/game-192.png" -sample 50% "$dir/game-192.half.png" &&
        convert "$dir/game-192.half.png" -sample 200% "$dir/game-192.blocks.png"
      blocks=$(compare -metric AE "$dir/game-192.png" "$dir/game-192.blocks.png" null: 2>&1)
      if [ "$blocks" = 0 ]; then note "192 dpi: every frame pixel a 2x2 block"; else
        fail "192 dpi: $blocks pixels break the 2x2 blocks"; fi
      game_hud_check "$dir/game-192.half.png" "$reference" "$dir"
    else
      fail "192 dpi: screenshot failed: $(head -n1 "$dir/import-192.log")"
    fi
    wmctrl -i -c "$window"
  fi
  for tries in $(seq 200); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
  done
  game_window_stop
  "${jwine[@]}" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 96 /f >/dev/null 2>&1 ||
    fail "192 dpi: LogPixels could not be set back to 96"
  wineserver -k
  wineserver -w
}

# game_geometry WINDOW: the client area's size and place on the screen, WIDTHxHEIGHT+X+Y.
game_geometry() {
  xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $4 } /Absolute upper-left Y/ { y = $4 }
                           /Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h "+" x "+" y }'
}
game_geometry_is() { [ "$(game_geometry "$1")" = "$2" ]; }

# game_picture_check SHOT PICTURE REFERENCE DIR FACTOR: on a screenshot of the whole screen everything but
# PICTURE (WIDTHxHEIGHT+LEFT+TOP) is black, and the heads-up display's controls in it are the reference
# frame's: enlarged FACTOR times pixel for pixel, or with FACTOR 0 sharply scaled as the reference script
# of the Linux fullscreen works it out.
game_picture_check() {
  local shot=$1 picture=$2 reference=$3 dir=$4 factor=$5 w h left top outside report
  IFS='x+' read -r w h left top <<<"$picture"
  outside=$(convert "$shot" -fill black -draw "rectangle $left,$top $((left + w - 1)),$((top + h - 1))" \
            -format '%[fx:maxima]' info: 2>&1)
  [ "$outside" = 0 ] || { fail "fullscreen $picture: not black around the picture ($outside)"; return; }
  if [ "$factor" -eq 0 ]; then
    report=$(python3 "$root/tests/e2e/sharp_reference.py" "$reference" "$shot" "$picture" 200x34+10+10) &&
      note "fullscreen: the picture is $picture on black, its controls the frame sharply scaled ($report)" ||
      fail "fullscreen $picture: the controls are not the frame sharply scaled: $report"
  else
    convert "$reference" -crop 200x34+10+10 +repage -scale "$((factor * 100))%" "$dir/full-want.png" &&
      convert "$shot" -crop "$((200 * factor))x$((34 * factor))+$((left + 10 * factor))+$((top + 10 * factor))" \
        +repage "$dir/full-got.png"
    if [ "$(compare -metric AE "$dir/full-want.png" "$dir/full-got.png" null: 2>&1)" = 0 ]; then
      note "fullscreen --integer-scale: the picture is $picture on black, its controls the frame ${factor}x"
    else
      fail "fullscreen $picture: the controls are not the frame enlarged ${factor}x"
    fi
  fi
}

# game_window_fullscreen_check EXE WORKDIR REFERENCE_PNG SCREEN SHARP INTEGER: on a screen of SCREEN
# (WIDTHxHEIGHT), F11 gives a borderless client area over all of it with the frame as the picture SHARP,
# Alt+Enter gives the window back where and as large as it was, and so do F11 again and then Esc; with
# --integer-scale the picture is INTEGER ("PICTURE FACTOR").
game_window_fullscreen_check() {
  local exe=$1 dir=$2 reference=$3 screen=$4 sharp=$5 integer=$6 window windowed
  if ! game_window_open "$dir/game-full.log" "$exe"; then
    fail "fullscreen: no window titled $VEKMORA_TITLE appeared"; game_window_stop; return
  fi
  window=$game_window
  windowed=$(game_geometry "$window")
  xdotool key --window "$window" F11
  if wait_for 10 game_geometry_is "$window" "$screen+0+0"; then
    note "F11: the client area covers the $screen screen"
    sleep 0.5
    import -window root "$dir/full-sharp.png" && game_picture_check "$dir/full-sharp.png" "$sharp" "$reference" "$dir" 0
  else
    fail "F11: the client area is $(game_geometry "$window"), not $screen+0+0"
  fi
  xdotool key --window "$window" alt+Return
  if wait_for 10 game_geometry_is "$window" "$windowed"; then note "Alt+Enter: the window is back at $windowed"; else
    fail "Alt+Enter: the client area is $(game_geometry "$window"), not $windowed as before"; fi
  xdotool key --window "$window" F11
  wait_for 10 game_geometry_is "$window" "$screen+0+0"
  xdotool key --window "$window" Escape
  if wait_for 10 game_geometry_is "$window" "$windowed"; then note "F11, then Esc: the window is back at $windowed"; else
    fail "F11, then Esc: the client area is $(game_geometry "$window"), not $windowed as before"; fi
  wmctrl -i -c "$window"
  wait_for 20 process_ended "$game_pid"
  game_window_stop

  if ! game_window_open "$dir/game-integer.log" "$exe" --integer-scale; then
    fail "fullscreen --integer-scale: no window appeared"; game_window_stop; return
  fi
  window=$game_window
  xdotool key --window "$window" F11
  if wait_for 10 game_geometry_is "$window" "$screen+0+0"; then
    sleep 0.5
    import -window root "$dir/full-integer.png" &&
      game_picture_check "$dir/full-integer.png" "${integer% *}" "$reference" "$dir" "${integer#* }"
  else
    fail "F11 with --integer-scale: the client area is $(game_geometry "$window"), not $screen+0+0"
  fi
  wmctrl -i -c "$window"
  wait_for 20 process_ended "$game_pid"
  game_window_stop
}
