#!/usr/bin/env bash
# Builds the release tree's installable files and the Debian package and holds them to what desktops and
# Debian expect: validators, lintian, `cmake --install` into a prefix and the .deb installed on this
# machine, each started under a private X session and found where the desktop looks. The machine is left
# as it was: a vekmora package already installed, or files the .deb would replace, skip the .deb install.
# Usage: scripts/check-package.sh
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build/release

source "$root/scripts/common.sh"
title=$VEKMORA_TITLE
source "$root/scripts/packages.sh"
source "$root/scripts/xsession.sh"

work=$(mktemp -d)
game_pid=""
# 1 from this run's install of the .deb until its removal: the lock on dpkg's folder is held all that time.
deb_ours=0
ok() { echo "ok: $1"; }
skipped=()
skip() { skipped+=("$*"); echo "SKIP: $*"; }

# deb_files_taken DEB: the package's files (not folders) that are on this machine already, space-separated.
deb_files_taken() {
  local file taken=()
  while read -r file; do
    [ -e "$file" ] || [ -L "$file" ] && taken+=("$file")
  done < <(dpkg-deb --fsys-tarfile "$1" | tar -t | sed -n 's|^\./|/|; /[^/]$/p')
  echo "${taken[*]}"
}

# deb_status: dpkg's state of the vekmora package (such as "ii", "rc"); fails when it is not on the machine.
deb_status() {
  local status
  status=$(dpkg-query -W -f='${db:Status-Abbrev}' vekmora 2>/dev/null) && [ "${status:1:1}" != n ] || return 1
  echo "${status:0:2}"
}

# deb_remove: removes this run's install of the package; fails when dpkg still knows it or a file is left.
deb_remove() {
  local status
  deb_status >/dev/null && { packages_apt_get remove -y -qq vekmora || return 1; }
  status=$(deb_status) && { echo "dpkg still lists vekmora as \"$status\""; return 1; }
  [ ! -e /usr/games/vekmora ] && [ ! -e /usr/games/vekmora-sim ] && [ ! -e /usr/share/applications/vekmora.desktop ] ||
    { echo "files of the package are left"; return 1; }
}

cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null && wait "$game_pid" 2>/dev/null
  xsession_stop
  [ $deb_ours -eq 1 ] && deb_remove >/dev/null 2>&1
  rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 1' INT TERM

# The commands are the README's, run from the source folder.
cd "$root" || exit 1

echo "== package: build"
packages_require "the package check" scripts/setup.sh "${packages_for_playing[@]}" "${packages_for_tests[@]}" || exit 1
{ cmake -S . -B build/release -DVEKMORA_TESTS=OFF -DVEKMORA_BENCH=OFF && cmake --build build/release -j"$jobs"; } \
  >"$work/build.log" 2>&1 ||
  { echo "release build failed: $(tail -n5 "$work/build.log")"; exit 1; }

echo "== package: launcher, metainfo, manual pages, icons"
if output=$(desktop-file-validate "$root/data/vekmora.desktop" 2>&1) && [ -z "$output" ]; then
  ok "desktop-file-validate: launcher clean"
else
  fail "desktop-file-validate: $output"
fi
if output=$(appstreamcli validate --no-net --explain "$build/vekmora.metainfo.xml" 2>&1); then
  ok "appstreamcli validate: metainfo clean"
else
  fail "appstreamcli validate: $output"
fi
for page in vekmora.6 vekmora-sim.6; do
  output=$( { groff -man -ww -z "$root/data/$page"; LC_ALL=C.UTF-8 man --warnings -l "$build/compressed/$page.gz" \
            >/dev/null; } 2>&1)
  if [ -z "$output" ]; then ok "manual page $page renders without warnings"; else fail "manual page $page: $output"; fi
done
for size in 16 24 32 48 64 128 256; do
  icon=$build/icons/${size}x$size/vekmora.png
  geometry=$(identify -format '%wx%h' "$icon" 2>&1)
  # The ship is black, ringed by white, on a transparent square: the corners and the top middle are clear.
  clear=$(convert "$icon" -format '%[fx:p{0,0}.a + p{w-1,h-1}.a + p{w/2,0}.a]' info: 2>&1)
  black=$(convert "$icon" -fx 'a > 0.8 && intensity < 0.25' -format '%[fx:mean > 0]' info: 2>&1)
  if [ "$geometry" = "${size}x$size" ] && [ "$clear" = 0 ] && [ "$black" = 1 ]; then
    ok "icon $size px: the ship on a transparent square"
  else
    fail "icon $size px: geometry $geometry, corner alpha $clear, black ink $black"
  fi
done
# The Windows icon file, drawn by the same tool: 16, 32, 48 and 256 px.
if "$build/tools/icon/vekmora-icon" --ico "$work/vekmora.ico" &&
   [ "$(identify -format '%w ' "$work/vekmora.ico" 2>&1)" = "16 32 48 256 " ]; then
  ok "Windows icon: 16, 32, 48 and 256 px"
else
  fail "Windows icon: sizes $(identify -format '%w ' "$work/vekmora.ico" 2>&1)"
fi

# desktop_file DATADIRS PATH: the file a desktop finds at PATH under XDG_DATA_DIRS, first match wins.
desktop_file() {
  local dir
  local IFS=:
  for dir in $1; do
    [ -f "$dir/$2" ] && { echo "$dir/$2"; return 0; }
  done
  return 1
}

entry_value() { sed -n "s/^$2=//p" "$1" | head -n1; }

# check_installed LABEL DATADIRS: the launcher and icons are where the desktop looks, and the launcher's
# command opens the game's window (check_window).
check_installed() {
  local label=$1 dataDirs=$2 entry exec class icon size
  if ! entry=$(desktop_file "$dataDirs" applications/vekmora.desktop); then
    fail "$label: no launcher in $dataDirs"
    return
  fi
  exec=$(entry_value "$entry" Exec)
  class=$(entry_value "$entry" StartupWMClass)
  icon=$(entry_value "$entry" Icon)
  for size in 16 24 32 48 64 128 256; do
    desktop_file "$dataDirs" "icons/hicolor/${size}x$size/apps/$icon.png" >/dev/null ||
      fail "$label: no $size px icon named $icon"
  done
  output=$(desktop-file-validate "$entry" 2>&1)
  [ -z "$output" ] || fail "$label: desktop-file-validate: $output"
  ok "$label: launcher and icons where the desktop looks"

  check_window "$label" "$class" $exec
}

# check_window LABEL CLASS COMMAND...: the command opens the game's window, of that window class and with an
# icon, in a private X session; closing the window ends it with status 0.
check_window() {
  local label=$1 class=$2 window="" tries status
  shift 2
  xsession_start || { fail "$label: no X session"; return; }
  "$@" >"$work/game.log" 2>&1 &
  game_pid=$!
  for tries in $(seq 600); do
    window=$(windows_titled "$title" --onlyvisible | head -n1)
    [ -n "$window" ] && break
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
  done
  if [ -z "$window" ]; then
    fail "$label: no window from \"$*\" ($(tail -n2 "$work/game.log" | tr '\n' ' '))"
  else
    local wmClass iconSize
    wmClass=$(xprop -id "$window" WM_CLASS | sed -n 's/.*= "\(.*\)", "\(.*\)"/\2/p')
    [ "$wmClass" = "$class" ] && ok "$label: window class $wmClass, as the launcher says" ||
      fail "$label: window class \"$wmClass\", launcher says \"$class\""
    iconSize=$(xprop -id "$window" _NET_WM_ICON | sed -n 's/.*Icon (\([0-9]* x [0-9]*\)).*/\1/p' | head -n1)
    [ -n "$iconSize" ] && ok "$label: window icon $iconSize" || fail "$label: the window has no icon"
    wmctrl -i -c "$window"
  fi
  for tries in $(seq 100); do
    kill -0 "$game_pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$game_pid" 2>/dev/null; then
    fail "$label: the game did not end when its window was closed"
    kill "$game_pid" 2>/dev/null
  fi
  wait "$game_pid"
  status=$?
  game_pid=""
  [ -z "$window" ] || [ $status -eq 0 ] || fail "$label: closing the window: exit $status"
  xsession_stop
}

echo "== package: cmake --install into a prefix, stripped"
# The prefix holds something of the user's already: the uninstall must leave it as it was.
prefix=$work/prefix
mkdir -p "$prefix/share/applications" "$prefix/bin"
echo "the user's" >"$prefix/share/applications/other.desktop"
prefix_listing() { (cd "$prefix" && find . -printf '%p %y %s\n' | sort); }
prefix_listing >"$work/prefix.before"
installed=0
if cmake --install build/release --prefix "$prefix" --strip >"$work/install.log" 2>&1; then
  installed=1
  for file in bin/vekmora bin/vekmora-sim share/applications/vekmora.desktop share/metainfo/vekmora.metainfo.xml \
              share/man/man6/vekmora.6.gz share/man/man6/vekmora-sim.6.gz share/doc/vekmora/README.md \
              share/doc/vekmora/copyright; do
    [ -f "$prefix/$file" ] || fail "cmake --install: no $file"
  done
  for built in vekmora tools/sim/vekmora-sim; do
    program=bin/${built##*/}
    if readelf -S "$prefix/$program" | grep -q '\.symtab'; then fail "cmake --install: $program is not stripped"
    else ok "cmake --install: $program stripped, $(stat -c %s "$prefix/$program") bytes (built: $(stat -c %s \
             "build/release/$built"))"; fi
  done
  # Every picture the installed README shows is installed beside it.
  for picture in $(grep -o '!\[[^]]*\]([^):]*)' "$prefix/share/doc/vekmora/README.md" | sed 's/.*(\(.*\))/\1/'); do
    [ -f "$prefix/share/doc/vekmora/$picture" ] || fail "cmake --install: the README shows $picture, not installed"
  done
  "$prefix/bin/vekmora-sim" --frames 3 --dump "$work/prefix.jsonl" >/dev/null 2>&1 &&
    [ "$(wc -l <"$work/prefix.jsonl")" -eq 3 ] && ok "cmake --install: the installed simulator runs" ||
    fail "cmake --install: the installed simulator did not run"
  # The launcher names the program only: a prefix's bin is found through PATH, as a desktop session does.
  PATH="$prefix/bin:$PATH" check_installed "cmake --install" "$prefix/share"
else
  fail "cmake --install: $(tail -n3 "$work/install.log")"
fi

# uninstall_prefix: the README's uninstall, after cpack ran in the same tree and the package may be installed;
# the prefix is as it was before the install, and the package's files are as dpkg installed them.
uninstall_prefix() {
  [ $installed -eq 1 ] || return 0
  if ! cmake --build build/release --target uninstall >"$work/uninstall.log" 2>&1; then
    fail "uninstall: $(tail -n3 "$work/uninstall.log")"
    return
  fi
  prefix_listing >"$work/prefix.after"
  if diff "$work/prefix.before" "$work/prefix.after" >"$work/prefix.diff"; then
    ok "uninstall: the prefix is as it was ($(grep -c '^-- Removing' "$work/uninstall.log") files removed)"
  else
    fail "uninstall: the prefix changed: $(head -n5 "$work/prefix.diff" | tr '\n' ' ')"
  fi
  if deb_status >/dev/null; then
    verify=$(dpkg --verify vekmora 2>&1)
    [ -z "$verify" ] && [ -x /usr/games/vekmora ] && ok "uninstall: the installed package is untouched" ||
      fail "uninstall: the package's files changed: $verify"
  fi
}

echo "== package: Debian package"
rm -f build/release/vekmora_*.deb
(cd build/release && cpack -G DEB) >"$work/cpack.log" 2>&1 || fail "cpack -G DEB: $(tail -n3 "$work/cpack.log")"
deb=./build/release/vekmora_${VEKMORA_VERSION}_amd64.deb
if [ -f "$deb" ]; then
  section=$(dpkg-deb -f "$deb" Section)
  depends=$(dpkg-deb -f "$deb" Depends)
  [ "$section" = games ] || fail ".deb: section \"$section\", not games"
  for needed in libsdl2-2.0-0 libx11-6 libfontconfig1 libfreetype6 fonts-ipafont-gothic; do
    grep -q "\b$needed\b" <<<"$depends" || fail ".deb: Depends lacks $needed ($depends)"
  done
  lintian --info "$deb" >"$work/lintian.log" 2>&1
  errors=$(grep -c '^E:' "$work/lintian.log")
  warnings=$(grep -c '^W:' "$work/lintian.log")
  if [ "$errors" -eq 0 ]; then ok "lintian: no errors, $warnings warning(s)"; else
    fail "lintian: $errors error(s): $(grep '^E:' "$work/lintian.log" | tr '\n' ' ')"; fi
  grep '^W:' "$work/lintian.log"
  # The programs are built as Debian builds its own; lintian names each protection a program lacks.
  hardening=$(grep -o 'hardening-[^ ]* \[[^]]*\]' "$work/lintian.log" | tr '\n' ' ')
  [ -z "$hardening" ] && ok "lintian: the programs have every hardening it looks for" ||
    fail "lintian: $hardening"

  # One run at a time installs the package on this machine; the folder dpkg keeps its state in is the lock,
  # taken before looking at what is installed and released only once the package is gone again.
  exec 9</var/lib/dpkg
  locked=1
  flock -n 9 || { echo "waiting for another run to remove its install of the package"; flock -w 900 9; } || locked=0
  if [ $locked -eq 0 ]; then
    fail ".deb: another run held the install lock for 15 minutes"
  elif status=$(deb_status); then
    skip ".deb: a vekmora package is on this machine already (dpkg status \"$status\"): not installed over" \
         "it, the install check is left out (it runs once the package is removed)"
  elif taken=$(deb_files_taken "$deb") && [ -n "$taken" ]; then
    skip ".deb: files the package would replace are on this machine already ($taken): not installed over" \
         "them, the install check is left out"
  else
    deb_ours=1
    if packages_apt_get install -y -qq --no-install-recommends "$deb" >"$work/apt.log" 2>&1; then
      check_installed ".deb" "/usr/local/share:/usr/share"
      uninstall_prefix
      installed=0
    else
      fail ".deb: install failed: $(tail -n3 "$work/apt.log")"
    fi
    if deb_remove >"$work/apt.log" 2>&1; then
      deb_ours=0
      ok ".deb: removed, nothing left of it"
    else
      fail ".deb: removal failed or left files behind: $(tail -n3 "$work/apt.log")"
    fi
  fi
  # A package this run could not remove keeps the lock: the EXIT trap tries again under it.
  [ $deb_ours -eq 1 ] || exec 9<&-
fi

# Without the package installed (skipped above), the uninstall is checked all the same.
uninstall_prefix

echo "== package: scripts/play.sh"
check_window "play.sh" vekmora bash scripts/play.sh
[ -x build/release/tools/sim/vekmora-sim ] || fail "play.sh: no simulator built"

echo "== package: summary"
if [ ${#skipped[@]} -gt 0 ]; then
  echo "  ${#skipped[@]} check(s) left out:"
  printf '  - %s\n' "${skipped[@]}"
fi
if [ ${#failures[@]} -gt 0 ]; then
  echo "  ${#failures[@]} failure(s):"
  printf '  - %s\n' "${failures[@]}"
  exit 1
fi
[ ${#skipped[@]} -eq 0 ] && echo "  all package checks passed" || echo "  every other package check passed"
