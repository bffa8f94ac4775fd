#!/usr/bin/env bash
# Re-records the golden replay, tests/windows/window.replay, under the rules the tree now has, and updates
# what quotes it: the README's start of the file and its end line, tests/e2e/sim_cli.sh's figures.
# Run it after bumping GAME_RULES_VERSION (game/state_list.h); review and commit what it changed.
# The replay's seed and keys were recorded once in the real Linux window; they are kept, and its checks and
# end line are written anew by the game's own recorder, headless (tools/sim/rerecord.cpp).
# Usage: scripts/rerecord-replay.sh [BUILD_DIR]   (default build/release, configured when missing)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build/release}
source "$root/scripts/common.sh"
golden=$root/tests/windows/window.replay
readme=$root/README.md
cli=$root/tests/e2e/sim_cli.sh

# configured again in any case, so that a tree from before the tool knows its target
if [ -f "$build/CMakeCache.txt" ]; then
  cmake -S "$root" -B "$build" >/dev/null
else
  cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$build" -j"$jobs" --target vekmora-sim vekmora-rerecord >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# the recording, verified by the simulator before anything is replaced
"$build/tools/sim/vekmora-rerecord" "$golden" "$work/new.replay"
frames=$(awk '$1 == "end" { print $2 }' "$work/new.replay")
said=$("$build/tools/sim/vekmora-sim" --replay "$work/new.replay")
[ "$said" = "replay verified: $frames frames" ] || { echo "rerecord: the new replay says \"$said\""; exit 1; }

# reach FILE LINES: the frames the first LINES lines of a replay reach, as the simulator says of it cut there
reach() {
  awk -v lines="$2" 'NR <= lines && ($1 == "check" || $1 ~ /^[0-9]+$/) {
                       frame = ($1 == "check" ? $2 : $1) + 1; if (frame > n) n = frame }
                     END { print n + 0 }' "$1"
}
oldEnd=$(grep '^end ' "$golden")
newEnd=$(grep '^end ' "$work/new.replay")
cutLines=$(sed -n 's/^head -n \([0-9]*\) run\.replay >cut\.replay$/\1/p' "$cli")
[ -n "$cutLines" ] || { echo "rerecord: $cli no longer cuts the replay with head -n"; exit 1; }
oldCut=$(reach "$golden" "$cutLines")
newCut=$(reach "$work/new.replay" "$cutLines")
oldFrames=${oldEnd#end }
oldFrames=${oldFrames% *}
[ "$oldFrames" = "$frames" ] || { echo "rerecord: $frames frames recorded, not the replay's $oldFrames"; exit 1; }

# the README: the quoted end line, and the block after "the start of `tests/windows/window.replay`" holding
# as many of the new file's body lines as it held of the old one's
grep -qF "\`$oldEnd\`" "$readme" || { echo "rerecord: the README does not quote \"$oldEnd\""; exit 1; }
extra=$(($(grep -n -m1 '^seed ' "$work/new.replay" | cut -d: -f1) - $(grep -n -m1 '^seed ' "$golden" | cut -d: -f1)))
awk -v old="$oldEnd" -v new="$newEnd" -v file="$work/new.replay" -v extra="$extra" '
  { i = index($0, "`" old "`"); if (i) $0 = substr($0, 1, i) new substr($0, i + 1 + length(old)) }
  /the start of `tests\/windows\/window\.replay`/ { marked = 1 }
  marked && fence == 1 && /^```$/ { for (; extra > 0 && (getline line < file) > 0; extra--) print line }
  marked && /^```$/ { fence++; print; if (fence == 2) marked = 0; next }
  marked && fence == 1 { if (extra < 0) extra++; else if ((getline line < file) > 0) print line; next }
  { print }' "$readme" >"$work/README.md"
cp "$work/README.md" "$readme"

# the simulator's command-line test: the frames of the cut it makes
sed -i "s/replay cut at frame $oldCut\"/replay cut at frame $newCut\"/" "$cli"

cp "$work/new.replay" "$golden"
echo "re-recorded: $(wc -l <"$golden") lines, $newEnd (was $oldEnd); the cut of $cutLines lines reaches frame $newCut (was $oldCut)"
git -C "$root" diff --stat -- "$golden" "$readme" "$cli"
