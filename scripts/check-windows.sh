#!/usr/bin/env bash
# Cross-builds the Windows programs and packs the zip, holds the simulator under Wine to the Linux one, and
# runs the real game, taken out of the zip, under Wine on a private X display: its window, pads, replays.
# The zip's simulator is the one checked.
# Usage: scripts/check-windows.sh [--fresh] [FRAMES]   (--fresh rebuilds the Wine prefix; FRAMES defaults to 12000)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/common.sh"

fresh=0
[ "${1:-}" = "--fresh" ] && { fresh=1; shift; }
frames=${1:-12000}

seeds=(1 1234567 3735928559)
keyScripts=(sweep bursts)
# Frames saved as pictures on both systems: the first, both sides of every level change, the last.
pngFrames=(0 1 1499 1500 3500 6500 10000 $((frames - 1)))

linuxBuild=$root/build/release
windowsBuild=$root/build/windows
work=$windowsBuild/check
started=$(date +%s)

source "$root/tests/windows/wine-prefix.sh"
source "$root/scripts/xsession.sh"
source "$root/tests/windows/game-window.sh"

summary=()
note() { summary+=("$*"); echo "$*"; }
elapsed() { echo $(( $(date +%s) - started ))s; }

cleanup() {
  game_window_stop
  [ -n "${WINEPREFIX:-}" ] && wineserver -k 2>/dev/null
  xsession_stop
}
trap cleanup EXIT

# Installed by scripts/setup.sh and scripts/setup-windows.sh (scripts/test.sh runs them first): the Linux
# simulator and the icon tool are built here too.
source "$root/scripts/packages.sh"
packages_require "the Windows check" "scripts/setup.sh and scripts/setup-windows.sh" \
  "${packages_for_playing[@]}" "${packages_for_tests[@]}" "${packages_for_windows[@]}" || exit 1
locale -a 2>/dev/null | grep -qix 'ja_JP.utf8' ||
  { echo "FAIL: the Windows check needs the ja_JP.UTF-8 locale, which scripts/setup-windows.sh makes"; exit 1; }

echo "== Windows: builds"
# The drop tool is a test program: the tree is told to have them, whoever configured it last.
cmake -S "$root" -B "$linuxBuild" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVEKMORA_WERROR=ON -DVEKMORA_TESTS=ON \
      -DVEKMORA_E2E=ON >/dev/null &&
  cmake --build "$linuxBuild" -j"$jobs" --target vekmora-sim xdnd_drop >/dev/null ||
  { echo "Linux simulator or drop tool build failed"; exit 1; }
cmake -S "$root" -B "$windowsBuild" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-i686.cmake" -DVEKMORA_WERROR=ON \
      >/dev/null && cmake --build "$windowsBuild" -j"$jobs" || { echo "Windows cross build failed"; exit 1; }
linuxSim=$linuxBuild/tools/sim/vekmora-sim
# Drops files on a window as a file manager does.
xdndDrop=$linuxBuild/tests/xdnd_drop
# The stand-in for XInput's DLL the pads are driven through.
padDll=$windowsBuild/tests/windows/xinput1_4.dll

# pe_check FILE SUBSYSTEM: a 32-bit PE of that subsystem that imports nothing but the system's own DLLs.
pe_check() {
  local file=$1 subsystem=$2 headers extra
  headers=$(i686-w64-mingw32-objdump -p "$file")
  grep -q 'Magic.*(PE32)' <<<"$headers" || { fail "$(basename "$file") is not a 32-bit PE"; return; }
  grep -q "Subsystem.*($subsystem)" <<<"$headers" || fail "$(basename "$file") is not a $subsystem program"
  extra=$(grep 'DLL Name' <<<"$headers" | awk '{print $3}' |
          grep -viE '^(kernel32|user32|gdi32|imm32|winmm|msvcrt|advapi32|shell32|ole32)\.dll$' | tr '\n' ' ')
  [ -z "$extra" ] || fail "$(basename "$file") needs DLLs a bare Windows lacks: $extra"
}

rm -rf "$work"
mkdir -p "$work/keys"

# The game is checked as players get it: out of the zip, which holds the program, the simulator and the
# README only.
(cd "$windowsBuild" && rm -f vekmora-*.zip && cpack -G ZIP) >"$windowsBuild/cpack.log" 2>&1 ||
  { echo "cpack -G ZIP failed: $(tail -n3 "$windowsBuild/cpack.log")"; exit 1; }
zip=$(ls "$windowsBuild"/vekmora-*.zip | head -n1)
unzip -q "$zip" -d "$work/zip" || { echo "cannot unpack $zip"; exit 1; }
windowsGame=$(ls "$work"/zip/*/vekmora.exe 2>/dev/null | head -n1)
windowsSim=$(ls "$work"/zip/*/vekmora-sim.exe 2>/dev/null | head -n1)
zipped=$(cd "$work/zip" && find . -type f | sed 's|^\./[^/]*/||' | sort | tr '\n' ' ')
if [ "$zipped" = "README.txt vekmora-sim.exe vekmora.exe " ]; then
  note "zip: $(basename "$zip") holds vekmora.exe, vekmora-sim.exe and README.txt"
else
  fail "zip holds \"$zipped\", not vekmora.exe, vekmora-sim.exe and README.txt"
fi
# The README is a short text for Windows: every line ends in CR LF, it names the font Windows has, and it is
# not the Linux Markdown README with its Debian commands.
readme=$(ls "$work"/zip/*/README.txt 2>/dev/null | head -n1)
if [ -n "$readme" ] && [ "$(grep -c $'\r$' "$readme")" -eq "$(wc -l <"$readme")" ] && grep -q 'MS Gothic' "$readme" &&
   ! grep -qE 'apt-get|```|scripts/' "$readme"; then
  note "zip: README.txt is the Windows text ($(wc -l <"$readme") lines, CR LF)"
else
  fail "zip: README.txt is not the Windows text with CR LF line ends"
fi
# It says where the replays go, how to open and verify one, and where clips are made.
for words in 'LOCALAPPDATA%\Vekmora\replays' 'vekmora-sim.exe --replay' 'Open with' 'clips of replays are made by the Linux'; do
  grep -qF "$words" "$readme" || fail "zip: README.txt does not say \"$words\""
done
# The icon file holds the sizes Windows shows in lists, the taskbar, the desktop and large views.
icoSizes=$(identify -format '%w ' "$windowsBuild/vekmora.ico" 2>&1)
[ "$icoSizes" = "16 32 48 256 " ] || fail "vekmora.ico holds the sizes $icoSizes, not 16 32 48 256"
# The icon resource: the .ico the build drew, compiled in by windres.
resources=$(i686-w64-mingw32-objdump -h "$windowsGame" | awk '$2 == ".rsrc" { print $3 }')
[ $((16#${resources:-0})) -ge "$(stat -c %s "$windowsBuild/vekmora.ico")" ] ||
  fail "vekmora.exe's resources (${resources:-none} bytes, hex) are smaller than its icon"
failed=${#failures[@]}
pe_check "$windowsGame" "Windows GUI"
pe_check "$windowsSim" "Windows CUI"
[ ${#failures[@]} -eq "$failed" ] &&
  note "builds: vekmora.exe (GUI), vekmora-sim.exe (console), system DLLs only ($(elapsed))"
cp "$root"/tests/windows/*.keys "$work/keys/"
xsession_start 1024x768 || exit 1

echo "== Windows: Wine prefix"
wine_env "$windowsBuild/wine-prefix"
[ $fresh -eq 1 ] && rm -rf "$WINEPREFIX"
if ! wine_prefix_ready; then
  prefixStart=$(date +%s)
  wine_prefix_create || { echo "Wine prefix setup failed"; exit 1; }
  note "wine prefix: created in $(( $(date +%s) - prefixStart ))s"
fi
# One server for all runs, so that each run does not start its own.
wineserver -p 60

echo "== Windows: simulator, $frames frames, seeds ${seeds[*]}, keys ${keyScripts[*]}"
# Both simulators run every case at once; the files are named relative to $work, which Wine reaches as well.
cd "$work" || exit 1
pids=()
for seed in "${seeds[@]}"; do
  for keys in "${keyScripts[@]}"; do
    case=$keys-$seed
    for side in linux windows; do
      args=(--frames "$frames" --seed "$seed" --keys "keys/$keys.keys" --dump "$case.$side.jsonl" --stats)
      for frame in "${pngFrames[@]}"; do args+=(--png "$frame:$case.$frame.$side.png"); done
      if [ $side = linux ]; then
        timeout 600 "$linuxSim" "${args[@]}" >"$case.$side.log" 2>&1 &
      else
        timeout 900 "${jwine[@]}" "$windowsSim" "${args[@]}" >"$case.$side.log" 2>&1 &
      fi
      pids+=("$!:$case.$side")
    done
  done
done
# One case again on a Windows whose ANSI code page is not 932, where the sprites ask for "MS Gothic".
english=sweep-1
args=(--frames "$frames" --seed 1 --keys keys/sweep.keys --dump "$english.english.jsonl")
for frame in "${pngFrames[@]}"; do args+=(--png "$frame:$english.$frame.english.png"); done
timeout 900 "${ewine[@]}" "$windowsSim" "${args[@]}" >"$english.english.log" 2>&1 &
pids+=("$!:$english.english")
for entry in "${pids[@]}"; do
  wait "${entry%%:*}" || fail "simulator ${entry#*:} exited with $? ($(tail -n3 "${entry#*:}.log" | tr '\n' ' '))"
done

# first_difference A B: the first line where two dumps part, with both versions.
first_difference() {
  local report line
  report=$(LC_ALL=C cmp "$1" "$2" 2>&1)
  line=$(sed -n 's/.* differ: .* line \([0-9]*\).*/\1/p' <<<"$report")
  if [ -n "$line" ]; then
    echo "  first difference at line $line:"
    echo "  linux:   $(sed -n "${line}p" "$1" | cut -c1-400)"
    echo "  windows: $(sed -n "${line}p" "$2" | cut -c1-400)"
  else
    echo "  $report"
  fi
}

identical=0
cases=0
for seed in "${seeds[@]}"; do
  for keys in "${keyScripts[@]}"; do
    case=$keys-$seed
    cases=$((cases + 1))
    lines=$(wc -l <"$case.linux.jsonl" 2>/dev/null || echo 0)
    if [ "$lines" -ne "$frames" ]; then
      fail "dump $case: Linux wrote $lines lines for $frames frames"
    elif cmp -s "$case.linux.jsonl" "$case.windows.jsonl"; then
      identical=$((identical + 1))
    else
      fail "dump $case differs between Linux and Windows"
      first_difference "$case.linux.jsonl" "$case.windows.jsonl"
    fi
  done
done
note "dumps: $identical of $cases cases byte-identical ($frames frames each)"

# Frame time medians from --stats, as the ratio Windows under Wine to Linux.
median_of() { sed -n 's/.*median[^0-9]*\([0-9.]*\).*/\1/p' "$1" | head -n1; }
linuxMedian=$(median_of "sweep-1.linux.log")
windowsMedian=$(median_of "sweep-1.windows.log")
if [ -n "$linuxMedian" ] && [ -n "$windowsMedian" ]; then
  note "frame time median, Windows under Wine / Linux, all cases running at once: $(awk -v w="$windowsMedian" -v l="$linuxMedian" \
       'BEGIN { if (l > 0) printf "%.1f", w / l; else print "n/a" }')"
fi

echo "== Windows: pictures, the real GDI's text against ours"
differing=0
pictures=0
mismatched=0
for seed in "${seeds[@]}"; do
  for keys in "${keyScripts[@]}"; do
    for frame in "${pngFrames[@]}"; do
      base=$keys-$seed.$frame
      [ -f "$base.linux.png" ] && [ -f "$base.windows.png" ] || { fail "picture $base missing"; continue; }
      count=$(compare -metric AE "$base.linux.png" "$base.windows.png" "$base.diff.png" 2>&1 >/dev/null)
      [[ $count =~ ^[0-9]+$ ]] || { fail "picture $base: compare failed: $count"; continue; }
      pictures=$((pictures + 1))
      differing=$((differing + count))
      echo "$base $count" >>pictures.txt
      if [ "$count" -gt 0 ]; then mismatched=$((mismatched + 1)); else rm -f "$base.diff.png"; fi
    done
  done
done
note "pictures: $differing differing pixels over $pictures frame pairs, $mismatched pair(s) not identical" \
     "(per frame: pictures.txt; differences marked in *.diff.png)"
# Our text matches the real GDI's pixel for pixel with the same font: any difference is a regression.
[ "$mismatched" -eq 0 ] || fail "$mismatched picture pair(s) differ between our text and the real GDI's"

echo "== Windows: code page 1252 (Wine in the C locale) against 932"
# The sprites' font is asked for by its English name there; Wine's font trace says which name GDI got
# ("System" is the DC's own font, selected back after each sprite).
faces=$(WINEDEBUG=+font timeout 120 "${ewine[@]}" "$windowsSim" --frames 1 2>&1 | grep -a 'font_SelectFont' |
        grep -a ' 16 aa ' | sed 's/.*font_SelectFont [^ ]* \(L"[^"]*"\).*/\1/' | grep -v '^L"System"$' | sort -u |
        tr '\n' ' ')
[ "$faces" = 'L"MS Gothic" ' ] || fail "code page 1252: the sprites' font was asked for as $faces, not L\"MS Gothic\""
same=0
for frame in "${pngFrames[@]}"; do
  count=$(compare -metric AE "$english.$frame.english.png" "$english.$frame.windows.png" null: 2>&1)
  if [ "$count" = 0 ]; then same=$((same + 1)); else fail "code page 1252: frame $frame differs from 932: $count"; fi
done
cmp -s "$english.english.jsonl" "$english.windows.jsonl" || fail "code page 1252: the dump differs from 932's"
note "code page 1252: sprites asked for as $faces; $same of ${#pngFrames[@]} pictures identical to 932's"

echo "== Windows: more pictures in one run than the C runtime's first 512 streams"
# Every output is open from the start of a run.
rm -rf many && mkdir many
args=(--frames 600)
for frame in $(seq 0 599); do args+=(--png "$frame:many/$frame.png"); done
timeout 300 "${jwine[@]}" "$windowsSim" "${args[@]}" >many.log 2>&1 ||
  fail "600 pictures: status $? ($(tail -n2 many.log | tr '\n' ' '))"
made=$(find many -name '*.png' | wc -l)
if [ "$made" -eq 600 ]; then note "600 pictures in one run: all made"; else fail "600 pictures asked, $made made"; fi

echo "== Windows: a replay recorded in the real Linux window, verified, cut and changed"
# window.replay: about 23 s of play with keys held and a pause, recorded by the Linux game.
rm -rf replays && mkdir replays
cp "$root/tests/windows/window.replay" replays/run.replay
head -n 20 replays/run.replay >replays/cut.replay
# the first keys line moving the ship sideways, turned the other way
awk 'changed == 0 && /^[0-9]+ [LRUDS]*[LR]/ { changed = $1; gsub(/L/, "x", $2); gsub(/R/, "L", $2); gsub(/x/, "R", $2) }
     { print } END { print changed > "replays/changed.frame" }' replays/run.replay >replays/changed.replay
changedFrame=$(cat replays/changed.frame)
expected=("run:0:replay verified: $(awk '/^end/ { print $2 }' replays/run.replay) frames"
          "cut:0:replay cut at frame $(awk 'NR <= 20 && /^(check|[0-9])/ { n = $1 == "check" ? $2 : $1 } END { print n + 1 }' replays/cut.replay)"
          "changed:1:desync at frame $((changedFrame + 59 - changedFrame % 60))")
for entry in "${expected[@]}"; do
  name=${entry%%:*}
  rest=${entry#*:}
  status=${rest%%:*}
  said=${rest#*:}
  for side in linux windows; do
    if [ $side = linux ]; then
      timeout 120 "$linuxSim" --replay "replays/$name.replay" --dump "replays/$name.$side.jsonl" >"replays/$name.$side.log" 2>&1
    else
      timeout 300 "${jwine[@]}" "$windowsSim" --replay "replays/$name.replay" --dump "replays/$name.$side.jsonl" \
        >"replays/$name.$side.log" 2>&1
    fi
    got=$?
    [ $got -eq "$status" ] && tr -d '\r' <"replays/$name.$side.log" | grep -qx "$said" ||
      fail "replay $name on $side: status $got, \"$(tr -d '\r' <"replays/$name.$side.log" | head -n2 | tr '\n' ' ')\" (expected $status, \"$said\")"
  done
  cmp -s "replays/$name.linux.jsonl" "replays/$name.windows.jsonl" || fail "replay $name: the dumps differ"
done
note "replays: verified, cut and desynced alike on Windows and Linux ($(wc -c <replays/run.replay) bytes, ${expected[0]#*:*:})"

echo "== Windows: the real game under Wine"
reference=$(ls "$work"/*.0.windows.png 2>/dev/null | head -n1)
game_window_check "$windowsGame" "$work" "$reference"
game_window_pads_check "$windowsGame" "$work" "$linuxSim" "$padDll"
game_window_folder_check "$windowsGame" "$work" "$linuxSim" "$xdndDrop"
xsession_start 1920x1200 || exit 1
game_window_scaled_check "$windowsGame" "$work" "$reference"
game_window_options_check "$windowsGame" "$work" "$linuxSim"
game_window_command_line_check "$windowsGame" "$work"
game_window_controls_check "$windowsGame" "$work" "$linuxSim"
# The commonest laptop screen, where no whole factor above 1 fits: 1024x768 sharply scaled, centred.
xsession_start 1366x768 || exit 1
game_window_fullscreen_check "$windowsGame" "$work" "$reference" 1366x768 1024x768+171+0 "640x480+363+144 1"

echo "== Windows: summary ($(elapsed))"
printf '  %s\n' "${summary[@]}"
report_failures Windows
