# Sourced by the Windows check: starts the real game under Wine and checks its window, a second start and closing,
# its window on a display scaled to 200 %, its options and the message boxes that say what is wrong, fullscreen,
# gamepads through a stand-in XInput DLL, the replay folder, a replay opened by its name or dropped on the window,
# a controls file in %APPDATA%.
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
# "a b.replay" --low-power --low-latency records into that one file, which the Linux simulator verifies (each
# frame shown at once changes no frame); a replay that cannot be read and an unknown argument are said in a
# message box, with status 2.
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
  if game_window_open "$dir/game-record.log" "$exe" --record "record/a b.replay" --low-power --low-latency; then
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
      note "--record \"a b.replay\" --low-power --low-latency: that file alone, exit 0, Linux's simulator: $verdict"
    else
      fail "--record \"a b.replay\" --low-power --low-latency: exit $status, files \"$made\", Linux's simulator: $verdict"
    fi
  else
    fail "--record \"a b.replay\" --low-power --low-latency: no window titled $VEKMORA_TITLE appeared"
  fi
  game_window_stop

  printf 'vekmora replay 1\nseed 1\n5 X\n' >record/bad.replay
  game_box_check "$dir/box-replay.log" "a malformed replay" 2 "bad.replay: replay line 3: unknown key 'X'" \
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

# pad_state LINE...: what the stand-in XInput DLL reports from now on, a line per connected controller
# ("INDEX BUTTONS LX LY RT", as tests/windows/xinput_standin.cpp reads it); none: every pad unplugged.
pad_state() {
  if [ $# -eq 0 ]; then
    rm -f "$pad_dir/pad.txt"
  else
    printf '%s\n' "$@" >"$pad_dir/pad.tmp" && mv "$pad_dir/pad.tmp" "$pad_dir/pad.txt"
  fi
}

# pad_keys_held KEYS: the replay's latest keys line holds KEYS, with two check lines after it (so that it
# was held for a second of play at least).
pad_keys_held() {
  awk -v want="$1" '$1 ~ /^[0-9]+$/ { keys = $2; checks = 0 } $1 == "check" { checks++ }
                    END { exit !(keys == want && checks >= 2) }' "$pad_dir/pad.replay" 2>/dev/null
}

# pad_step WHAT KEYS LINE...: sets the pads so and waits for the game to record KEYS.
pad_step() {
  local what=$1 keys=$2
  shift 2
  pad_state "$@"
  wait_for 30 pad_keys_held "$keys" && return 0
  fail "pad: $what: the game did not record the keys $keys ($(grep -v '^check' "$pad_dir/pad.replay" | tail -n2 | tr '\n' ' '))"
  return 1
}

# with_overrides DLLS COMMAND...: the command with Wine's DLL overrides DLLS added to the prefix's own.
with_overrides() {
  local saved=$WINEDLLOVERRIDES status
  export WINEDLLOVERRIDES="$saved;$1"
  shift
  "$@"
  status=$?
  export WINEDLLOVERRIDES=$saved
  return $status
}

# game_close_and_wait WHAT: closes the game's window and waits for its exit; 0 when it exits with 0.
game_close_and_wait() {
  local status
  wmctrl -i -c "$game_window"
  if ! wait_for 20 process_ended "$game_pid"; then
    fail "$1: the game did not end when its window was closed"
    game_window_stop
    return 1
  fi
  wait "$game_pid"
  status=$?
  game_pid=""
  [ $status -eq 0 ] || { fail "$1: exit $status after its window was closed"; return 1; }
}

# game_window_pads_check EXE WORKDIR LINUX_SIM DLL: the game beside the stand-in XInput DLL, which wins over
# Wine's own: the D-pad, the left stick, A and the right trigger of controllers 0 to 3 become the recorded
# keys (a stick and a trigger short of their thresholds hold nothing), an unplugged pad lets go; the Linux
# simulator's dump of the replay shows the ship moving and firing with them. The stand-in as
# xinput9_1_0.dll, where xinput1_4.dll is missing, works the same; without either the game plays.
game_window_pads_check() {
  local exe=$1 dir=$2 sim=$3 dll=$4 report
  pad_dir=$dir/pads
  rm -rf "$pad_dir" && mkdir -p "$pad_dir" && cp "$exe" "$pad_dir/vekmora.exe" && cp "$dll" "$pad_dir/xinput1_4.dll" ||
    { fail "pad: cannot lay out $pad_dir"; return; }
  VEKMORA_PAD_FILE=$(winepath -w "$pad_dir/pad.txt" 2>/dev/null)
  export VEKMORA_PAD_FILE
  pushd "$pad_dir" >/dev/null || return
  if with_overrides "xinput1_4=n" game_window_open "$pad_dir/game.log" ./vekmora.exe --record pad.replay; then
    # the replay's keys: each step waits for the game to have recorded the one before
    pad_step "D-pad right" R "0 0008 0 0 0" &&
      pad_step "left stick left" L "0 0000 -20000 0 0" &&
      pad_step "controller 1's left stick up" U "1 0000 0 20000 0" &&
      pad_step "controller 3's D-pad down" D "3 0002 0 0 0" &&
      pad_step "A" S "0 1000 0 0 0" &&
      pad_step "a stick and a trigger short of their thresholds" - "0 0000 8000 -8000 30" &&
      pad_step "the right trigger" S "0 0000 0 0 255" &&
      pad_step "D-pad up with the trigger" US "0 0001 0 0 255" &&
      pad_step "the pad unplugged" - &&
      note "pad: D-pad, stick, A and trigger of controllers 0, 1 and 3 recorded as keys; unplugged, none"
    game_close_and_wait "pad"
    if timeout 120 "$sim" --replay pad.replay --dump pad.jsonl >sim.log 2>&1 &&
       report=$(python3 "$root/tests/windows/replay_motion.py" pad.replay pad.jsonl R L U D S - S US -); then
      note "pad: the Linux simulator verifies the replay; its dump: the ship moves and fires as the pad says"
    else
      fail "pad: the replay's dump: $(cat sim.log) $(grep -v '^ok' <<<"$report" | tr '\n' ' ')"
    fi
    echo "$report" >motion.txt
  else
    fail "pad: no window titled $VEKMORA_TITLE appeared beside the stand-in xinput1_4.dll"
  fi
  game_window_stop

  # Windows 7's name, where there is no xinput1_4.dll
  mv xinput1_4.dll xinput9_1_0.dll
  rm -f pad.replay
  pad_state
  if with_overrides "xinput1_4=;xinput9_1_0=n" game_window_open "$pad_dir/game-9.log" ./vekmora.exe --record pad.replay; then
    pad_step "xinput9_1_0.dll's D-pad right" R "2 0008 0 0 0" && note "pad: xinput9_1_0.dll serves when xinput1_4.dll is missing"
    game_close_and_wait "xinput9_1_0.dll"
  else
    fail "pad: no window appeared beside the stand-in xinput9_1_0.dll"
  fi
  game_window_stop

  # no XInput at all: the keyboard alone, and the game plays
  rm -f xinput9_1_0.dll pad.replay
  if with_overrides "xinput1_4,xinput9_1_0=" game_window_open "$pad_dir/game-none.log" ./vekmora.exe --record pad.replay; then
    if wait_for 30 grep -qs '^check 59 ' pad.replay; then note "pad: without any XInput DLL the game starts and plays"; else
      fail "pad: without any XInput DLL no frames were recorded"; fi
    game_close_and_wait "no XInput"
  else
    fail "pad: without any XInput DLL no window appeared"
  fi
  game_window_stop
  unset VEKMORA_PAD_FILE
  popd >/dev/null
}

# The folder Wine's programs see as %LOCALAPPDATA%, as a path of this system.
local_app_data() {
  winepath -u "$("${jwine[@]}" cmd /c 'echo %LOCALAPPDATA%' 2>/dev/null | tr -d '\r')" 2>/dev/null
}

# folder_replays: the replay names of the folder, one a line, in order.
folder_replays() {
  (cd "$replay_folder" 2>/dev/null && ls -1 | grep -E '^[0-9]{8}-[0-9]{6}Z(-[0-9]{1,2})?\.replay$')
}
replay_has_check() { grep -qs '^check 59 ' "$1"; }
caption_shown() { xdotool search --onlyvisible --name "$1" >/dev/null 2>&1; }

# game_window_folder_check EXE WORKDIR LINUX_SIM XDND_DROP: a run without options is recorded into
# %LOCALAPPDATA%\Vekmora\replays\ (inside the check's Wine prefix) under its start in UTC, the newest 20 kept
# and other files left alone, and the Linux simulator verifies it; --no-record records nothing; a folder that
# cannot be used is said in a notice over the window, no box, while the game plays on. The replay's name
# alone on the command line watches it to "replay verified"; dropped on the window of a game being played,
# it opens a second window that does the same.
game_window_folder_check() {
  local exe=$1 dir=$2 sim=$3 drop=$4 local before after made kept removed verdict name shot1 shot2 moved watched
  local=$(local_app_data)
  [ -d "$local" ] || { fail "replay folder: %LOCALAPPDATA% is not a folder (${local:-none})"; return; }
  replay_folder=$local/Vekmora/replays
  rm -rf "$local/Vekmora" && mkdir -p "$replay_folder" || { fail "replay folder: cannot make $replay_folder"; return; }
  # 21 replays of 2020, a second apart, and a file of the player's own
  for second in $(seq -w 0 20); do
    printf 'vekmora replay 1\nseed 1\nend 0 0000000000000000\n' >"$replay_folder/20200101-0000${second}Z.replay"
    touch -d "2020-01-01 00:00:$second UTC" "$replay_folder/20200101-0000${second}Z.replay"
  done
  echo "mine" >"$replay_folder/notes.txt"
  touch -d "2019-01-01 UTC" "$replay_folder/notes.txt"
  pushd "$dir" >/dev/null || return

  before=$(date -u +%Y%m%d-%H%M%SZ)
  if game_window_open "$dir/game-folder.log" "$exe"; then
    made=""
    wait_for 30 eval '[ -n "$(folder_replays | grep -v ^2020)" ]' && made=$(folder_replays | grep -v '^2020' | head -n1)
    [ -n "$made" ] && wait_for 30 replay_has_check "$replay_folder/$made" || fail "replay folder: no run recorded (${made:-no file})"
    game_close_and_wait "replay folder"
    after=$(date -u +%Y%m%d-%H%M%SZ)
    name=${made%.replay}
    kept=$(folder_replays | wc -l)
    removed=$(for second in 00 01; do [ -e "$replay_folder/20200101-0000${second}Z.replay" ] || echo "$second"; done | wc -l)
    verdict=$(timeout 120 "$sim" --replay "$replay_folder/$made" 2>&1)
    # named by its start: the stamp between the times read before and after the run
    if [[ ! ${name:0:16} < $before && ! ${name:0:16} > $after ]] && [ "$kept" -eq 20 ] && [ "$removed" -eq 2 ] && [ -e "$replay_folder/notes.txt" ] &&
       [[ $verdict =~ ^"replay verified: "[0-9]+" frames"$ ]]; then
      note "replay folder: the run recorded as $made, 20 replays kept (the 2 oldest gone, notes.txt left), Linux's simulator: $verdict"
    else
      fail "replay folder: run $made (started between $before and $after), $kept replays kept, $removed of the 2 oldest gone, notes.txt $([ -e "$replay_folder/notes.txt" ] && echo kept || echo gone), Linux's simulator: $verdict"
    fi
  else
    fail "replay folder: no window titled $VEKMORA_TITLE appeared"
  fi
  game_window_stop

  # --no-record: the folder as it was
  before=$(folder_replays | tr '\n' ' ')
  if game_window_open "$dir/game-norecord.log" "$exe" --no-record --low-power; then
    sleep 1.5
    game_close_and_wait "--no-record"
    if [ "$(folder_replays | tr '\n' ' ')" = "$before" ]; then note "--no-record: nothing recorded"; else
      fail "--no-record: the folder changed: $(folder_replays | tr '\n' ' ')"; fi
  else
    fail "--no-record: no window appeared"
  fi
  game_window_stop

  # The name alone, as Explorer passes a .replay opened with the game: a full path with a space in it.
  # Its window is captioned as a replay's from the start.
  cp "$replay_folder/$made" "$dir/watch me.replay"
  "${jwine[@]}" "$exe" "$(winepath -w "$dir/watch me.replay")" >"$dir/game-watch.log" 2>&1 &
  game_pid=$!
  if wait_for 60 caption_shown "replay: ${verdict%%:*}: "; then
    game_window=$(xdotool search --onlyvisible --name 'replay: ' | head -n1)
    note "a replay's path alone: watched to \"$(xdotool getwindowname "$game_window" | sed 's/.*replay: //')\""
    game_close_and_wait "watching a replay by its path"
  else
    fail "a replay's path alone: no caption with the verdict ($(tr -d '\r' <"$dir/game-watch.log" | tail -n1))"
  fi
  game_window_stop

  # Dropped on the window of a game being played: a second window watches it; the game plays on.
  if game_window_open "$dir/game-drop.log" "$exe" --no-record; then
    if "$drop" "$game_window" "$dir/watch me.replay" 2>"$dir/drop.log" &&
       wait_for 60 caption_shown "replay: ${verdict%%:*}: "; then
      watched=$(xdotool search --onlyvisible --name 'replay: ' | head -n1)
      if [ -n "$(game_windows)" ] && kill -0 "$game_pid" 2>/dev/null; then
        note "a replay dropped on the game's window: a second window watched it to \"$(xdotool getwindowname "$watched" | sed 's/.*replay: //')\", the game still open"
      else
        fail "a replay dropped on the game's window: the game's window went away"
      fi
      wmctrl -i -c "$watched"
      wait_for 20 eval '! caption_shown "replay: "' || fail "a replay dropped: its window did not close"
    else
      fail "a replay dropped on the game's window: no window watched it ($(cat "$dir/drop.log"))"
    fi
    game_close_and_wait "dropping a replay"
  else
    fail "dropping a replay: no window appeared"
  fi
  game_window_stop

  # A folder that cannot be used: a file where Vekmora's folder belongs.
  mv "$local/Vekmora" "$local/Vekmora.kept" && echo "not a folder" >"$local/Vekmora"
  if game_window_open "$dir/game-unusable.log" "$exe"; then
    if wait_for 20 caption_shown '^cannot keep the replays in .*Vekmora: a file stands where the folder belongs; the game plays unrecorded$'; then
      import -window "$game_window" "$dir/unusable-1.png" 2>/dev/null
      sleep 1.5
      import -window "$game_window" "$dir/unusable-2.png" 2>/dev/null
      moved=$(compare -metric AE "$dir/unusable-1.png" "$dir/unusable-2.png" null: 2>&1)
      if [ -z "$(game_boxes)" ] && [[ $moved =~ ^[0-9]+$ ]] && [ "$moved" -gt 0 ]; then
        note "a replay folder that cannot be used: a notice over the window says so, no box, the game plays on ($moved pixels changed in 1.5 s)"
      else
        fail "a replay folder that cannot be used: box \"$(game_boxes)\", $moved pixels changed in 1.5 s"
      fi
    else
      fail "a replay folder that cannot be used: no notice said so"
    fi
    game_close_and_wait "a replay folder that cannot be used"
  else
    fail "a replay folder that cannot be used: no window appeared"
  fi
  game_window_stop
  rm -f "$local/Vekmora" && mv "$local/Vekmora.kept" "$local/Vekmora"
  popd >/dev/null
}

# game_window_command_line_check EXE WORKDIR: --help shows the usage, with --no-record and the replay's name
# alone among it, in a message box and exits 0 (as on Linux: the usage asked for is no mistake); a --scale too large for the screen is fitted (on a 1920x1200 screen at
# 96 dpi, 8 becomes 2), said in a notice over the window.
game_window_command_line_check() {
  local exe=$1 dir=$2 size
  # Wine's trace shows the text's start only.
  game_box_check "$dir/box-help.log" "--help" 0 \
    'usage: vekmora [--scale N] [--integer-scale] [--low-power] [--low-latency] [--record FILE | --no-record | --replay FILE | REPLAY]' \
    "$exe" --help
  if game_window_open "$dir/game-scale8.log" "$exe" --scale 8; then
    size=$(game_client_size "$game_window")
    if [ "$size" = 1280x960 ] && wait_for 20 caption_shown '^at scale 8 .* the window is at scale 2, which fits$'; then
      note "--scale 8 on 1920x1200: fitted to 1280x960, a notice says so"
    else
      fail "--scale 8 on 1920x1200: client area $size, notice $(caption_shown 'at scale 8' && echo shown || echo missing)"
    fi
    game_close_and_wait "--scale 8"
  else
    fail "--scale 8: no window appeared"
  fi
  game_window_stop
}
# game_window_controls_check EXE WORKDIR LINUX_SIM: a controls file in %APPDATA%\Vekmora takes effect: with
# right = D, D holds right in the run's replay (written at each check, once a second) and the right arrow
# holds nothing, and the Linux simulator verifies the replay; a bad line of it is said in a message box
# with its number before the window opens, and the game then plays. The file is gone again afterwards.
game_window_controls_check() {
  local exe=$1 dir=$2 sim=$3 appdata folder replay window before checks verdict status
  appdata=$("${jwine[@]}" cmd /c echo %APPDATA% 2>/dev/null | tr -d '\r')
  folder=$("${jwine[@]}" winepath -u "$appdata\\Vekmora" 2>/dev/null)
  [ -n "$appdata" ] && [ -n "$folder" ] && mkdir -p "$folder" ||
    { fail "controls: no %APPDATA% folder in the prefix (\"$appdata\")"; return; }
  printf 'fire = J\r\nright = D\r\n' >"$folder/controls.conf"
  # The replay's name is the working folder's, as a player types it.
  pushd "$dir" >/dev/null || { fail "cannot enter $dir"; return; }
  mkdir -p record
  replay=record/controls.replay
  rm -f "$replay"
  if game_window_open "$dir/game-controls.log" "$exe" --record "$replay"; then
    window=$game_window
    # the keys lines holding right so far, and the checks written
    rights() { grep -cE '^[0-9]+ [LUDS]*R[LRUDS]*$' "$replay" 2>/dev/null; }
    checks() { grep -c '^check ' "$replay" 2>/dev/null; }
    more_rights() { [ "$(rights)" -gt "$1" ]; }
    more_checks() { [ "$(checks)" -gt "$1" ]; }
    wait_for 30 more_checks 0
    xdotool keydown --window "$window" d
    wait_for 10 more_rights 0 || fail "controls: D does not hold right with right = D in %APPDATA%"
    xdotool keyup --window "$window" d
    before=$(rights)
    checks=$(checks)
    xdotool keydown --window "$window" Right
    wait_for 10 more_checks $((checks + 1))
    xdotool keyup --window "$window" Right
    [ "$(rights)" -eq "$before" ] || fail "controls: the right arrow still holds right with right = D"
    wmctrl -i -c "$window"
    wait_for 20 process_ended "$game_pid"
    wait "$game_pid"
    status=$?
    game_pid=""
    verdict=$(timeout 120 "$sim" --replay "$replay" 2>&1)
    if [ "$status" -eq 0 ] && [ "$before" -gt 0 ] && [[ $verdict =~ ^"replay verified: "[0-9]+" frames"$ ]]; then
      note "controls in %APPDATA%\\Vekmora: D holds right, the right arrow nothing; Linux's simulator: $verdict"
    else
      fail "controls in %APPDATA%\\Vekmora: exit $status, $before lines holding right, Linux's simulator: $verdict"
    fi
  else
    fail "controls: no window titled $VEKMORA_TITLE appeared"
  fi
  game_window_stop

  printf 'fire = J\njump = K\n' >"$folder/controls.conf"
  WINEDEBUG=+msgbox "${jwine[@]}" "$exe" >"$dir/box-controls.log" 2>&1 &
  game_pid=$!
  if wait_for 30 game_box_shown; then
    [ -z "$(game_windows)" ] || fail "controls: the game's window opened before the box about the bad line"
    grep -aq -F 'line 2: unknown action \"jump\"' "$dir/box-controls.log" ||
      fail "controls: the box does not name line 2 ($(grep -a 'msgbox' "$dir/box-controls.log" | head -n1 | cut -c1-200))"
    wmctrl -i -c "$game_box"
    if wait_for 30 game_window_shown; then
      note "controls: a bad line is said in a message box with its number, then the game plays"
      wmctrl -i -c "$(game_windows | head -n1)"
      wait_for 20 process_ended "$game_pid"
    else
      fail "controls: no game window after the box about the bad line"
    fi
  else
    fail "controls: no message box for a bad line"
  fi
  game_window_stop
  popd >/dev/null
  rm -rf "$folder"
}
game_window_shown() { [ -n "$(game_windows)" ]; }
