#!/usr/bin/env bash
# Follows the README's play command on a fresh Debian 12: a minimal system made by debootstrap, the source
# copied in, scripts/play.sh run there; requires that it installs none of the test or package tools and
# that the game it builds opens its window (on a private X display of this machine). Prints what it
# installed, and what scripts/setup.sh would add for the tests. Needs root and the network; not run by
# scripts/test.sh. Usage: scripts/check-fresh-play.sh [FOLDER]   (default build/fresh-debian)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
folder=$(realpath -m "${1:-$root/build/fresh-debian}")
base=$folder/base
system=$folder/system
source "$root/scripts/common.sh"
title=$VEKMORA_TITLE
# What only the tests and the package checks use (scripts/setup.sh's lines after the playing packages; libpng-dev
# comes with FreeType's development files, so playing has it too).
test_tools=(libgtest-dev libbenchmark-dev xvfb xauth xdotool openbox wmctrl imagemagick x11-utils
            lintian desktop-file-utils appstream groff man-db)

[ "$(id -u)" -eq 0 ] || { echo "check-fresh-play.sh: run it as root (it makes and enters a chroot)"; exit 2; }
source "$root/scripts/xsession.sh"
bash "$root/scripts/setup.sh" debootstrap || exit 1

mounted=()
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null && wait "$game_pid" 2>/dev/null
  local point
  for point in "${mounted[@]}"; do umount -l "$point" 2>/dev/null; done
  xsession_stop
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# The minimal system is made once and kept; each run starts from a copy of it.
if [ ! -f "$base/etc/debian_version" ]; then
  echo "== debootstrap: a minimal Debian 12 in $base"
  rm -rf "$base"
  debootstrap --variant=minbase bookworm "$base" http://deb.debian.org/debian >"$folder.debootstrap.log" 2>&1 ||
    { echo "debootstrap failed: $(tail -n3 "$folder.debootstrap.log")"; exit 1; }
fi
rm -rf "$system"
cp -a "$base" "$system"
cp /etc/resolv.conf "$system/etc/resolv.conf"
mkdir -p "$system/src" "$system/tmp/.X11-unix"
mkdir -m 0700 "$system/tmp/runtime"
(cd "$root" && git ls-files -z | xargs -0 tar -cf - --no-recursion) | tar -xf - -C "$system/src"
for point in proc dev; do
  mount --bind "/$point" "$system/$point" && mounted=("$system/$point" "${mounted[@]}")
done

listing() { chroot "$system" dpkg-query -W -f='${Package} ${Installed-Size}\n' | sort; }
listing >"$folder/before.txt"

echo "== scripts/play.sh in the fresh system"
xsession_start || exit 1
mount --bind /tmp/.X11-unix "$system/tmp/.X11-unix" && mounted=("$system/tmp/.X11-unix" "${mounted[@]}")
chroot "$system" env -i PATH=/usr/sbin:/usr/bin:/sbin:/bin HOME=/root DISPLAY="$DISPLAY" \
  XDG_RUNTIME_DIR=/tmp/runtime bash /src/scripts/play.sh >"$folder/play.log" 2>&1 &
game_pid=$!
window=""
for _ in $(seq 3600); do
  window=$(windows_titled "$title" --onlyvisible | head -n1)
  [ -n "$window" ] && break
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.5
done
failures=0
if [ -n "$window" ]; then
  import -window "$window" "$folder/window.png"
  echo "ok: the game's window opened ($folder/window.png)"
  wmctrl -i -c "$window"
  wait "$game_pid"
  status=$?
  [ $status -eq 0 ] && echo "ok: closed, exit status 0" || { echo "FAILED: exit status $status"; failures=1; }
else
  echo "FAILED: no window; the end of play.sh's output:"
  tail -n 15 "$folder/play.log"
  failures=1
fi
game_pid=""

listing >"$folder/after.txt"
added=$(join -v 2 "$folder/before.txt" "$folder/after.txt")
size=$(awk '{ total += $2 } END { printf "%.0f", total / 1024 }' <<<"$added")
echo "play.sh installed $(wc -l <<<"$added") packages, $size MB installed"
taken=$(for tool in "${test_tools[@]}"; do grep -q "^$tool " <<<"$added" && echo "$tool"; done | tr '\n' ' ')
if [ -z "$taken" ]; then echo "ok: none of the test or package tools"; else
  echo "FAILED: play.sh installed test tools: $taken"; failures=1; fi
# What the test command would add on top, counted by apt without installing it.
extra=$(chroot "$system" apt-get -s install --no-install-recommends "${test_tools[@]}" 2>/dev/null | grep -c '^Inst ')
echo "scripts/setup.sh would add $extra more packages for the tests and package checks"
exit $failures
