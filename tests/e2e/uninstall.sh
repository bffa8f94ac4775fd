#!/usr/bin/env bash
# The uninstall target and its record: a prefix install undone exactly, a staged install (DESTDIR, as cpack
# makes) neither recorded nor touched, and hostile records that name paths outside the prefix refused.
# Usage: tests/e2e/uninstall.sh BUILD_DIR SOURCE_DIR
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/e2e.sh" "$@"
listing() { (cd "$1" && find . -printf '%p %y %s\n' | sort); }

# The tree itself is installed: the record of an earlier install of it is kept aside and put back at the
# end, so a developer's own install stays uninstallable.
record=$build/vekmora-install-record.cmake
[ -f "$record" ] && cp "$record" "$work/record.saved"
restore() { if [ -f "$work/record.saved" ]; then cp "$work/record.saved" "$record"; else rm -f "$record"; fi; }
e2e_at_exit restore

prefix=$work/prefix
mkdir -p "$prefix/share/applications"
echo "the user's" >"$prefix/share/applications/other.desktop"
listing "$prefix" >"$work/before"
cmake --install "$build" --prefix "$prefix" >/dev/null 2>&1
check "installed into the prefix" test -x "$prefix/bin/vekmora"
# A staged install afterwards, as cpack's: it must not become what the uninstall removes.
DESTDIR=$work/stage cmake --install "$build" --prefix /usr >/dev/null 2>&1
check "the staged install went into its stage" test -x "$work/stage/usr/bin/vekmora"
listing "$work/stage" >"$work/stage.before"
# The user puts a file of their own into a folder the install created: that folder stays.
echo "mine" >"$prefix/share/man/mine.txt"
cmake -DRECORD="$record" -P "$source_dir/cmake/uninstall.cmake" >"$work/uninstall.log" 2>&1
check "uninstall: exit status 0" test $? -eq 0
rm "$prefix/share/man/mine.txt"
check "uninstall: a folder still holding the user's file was kept" test -d "$prefix/share/man"
rmdir "$prefix/share/man"
listing "$prefix" >"$work/after"
check "uninstall: the prefix is as it was" diff "$work/before" "$work/after"
check "uninstall: the staged files are untouched" diff "$work/stage.before" <(listing "$work/stage")
cmake -DRECORD="$record" -P "$source_dir/cmake/uninstall.cmake" >"$work/again.log" 2>&1
check "uninstall again: nothing to do, status 0" grep -q 'Nothing to uninstall' "$work/again.log"

# A prefix whose name reads as a pattern, created by the install; the user's files put into it and into a
# folder the install created (one named as CMake's false values are) keep both.
odd="$work/games [1]*?"
cmake --install "$build" --prefix "$odd" >/dev/null 2>&1
echo "mine" >"$odd/notes.txt"
echo "mine" >"$odd/share/man/kept-NOTFOUND"
cmake -DRECORD="$record" -P "$source_dir/cmake/uninstall.cmake" >"$work/odd.log" 2>&1
check "odd prefix: uninstalled" test ! -e "$odd/bin/vekmora"
check "odd prefix: the user's file in the prefix is kept" test -f "$odd/notes.txt"
check "odd prefix: the user's file in a created folder is kept" test -f "$odd/share/man/kept-NOTFOUND"

# A relative prefix from a caller whose PWD is stale (a program that changed folder without the shell) is
# undone where it was installed, and nothing in the folder PWD names is taken for it.
mkdir -p "$work/run" "$work/stale/rel/bin"
echo "not ours" >"$work/stale/rel/bin/vekmora"
build_path=$(cd "$build" && pwd)
(cd "$work/run" && PWD=$work/stale cmake --install "$build_path" --prefix rel >/dev/null 2>&1)
cmake -DRECORD="$record" -P "$source_dir/cmake/uninstall.cmake" >"$work/relative.log" 2>&1
check "relative prefix: uninstalled where it was installed" test ! -e "$work/run/rel/bin/vekmora"
check "relative prefix: the stale PWD's file is kept" test -f "$work/stale/rel/bin/vekmora"

# An uninstall without the rights to remove a file (a folder it cannot write; root is made another user for
# that) fails, keeps the file and the record, and a later one with the rights finishes it.
locked=$work/locked
cmake --install "$build" --prefix "$locked" >/dev/null 2>&1
cp "$record" "$work/locked-record.cmake"
chmod 755 "$work"
chmod a+r "$work/locked-record.cmake"
chmod 555 "$locked/bin"
as_other=()
[ "$(id -u)" -eq 0 ] && as_other=(setpriv --reuid=65534 --regid=65534 --clear-groups)
"${as_other[@]}" cmake -DRECORD="$work/locked-record.cmake" -P "$source_dir/cmake/uninstall.cmake" >"$work/locked.log" 2>&1
status=$?
chmod 755 "$locked/bin"
check "no rights: a failure status" test $status -ne 0
check "no rights: the file stays" test -f "$locked/bin/vekmora"
check "no rights: the record is kept" test -f "$work/locked-record.cmake"
check "no rights: the failure is named" grep -q "Cannot remove $locked/bin/vekmora" "$work/locked.log"
cmake -DRECORD="$work/locked-record.cmake" -P "$source_dir/cmake/uninstall.cmake" >>"$work/locked.log" 2>&1
check "with the rights again: all removed" test ! -e "$locked"

# Hostile records: each names one path that must be left alone, beside one inside the prefix that goes.
mkdir -p "$work/outside" "$work/p2/share"
ln -s "$work/outside" "$work/p2/share/link"
while IFS='|' read -r name path; do
  echo "keep" >"$work/outside/victim"
  echo "go" >"$work/p2/share/mine"
  printf 'set(VEKMORA_INSTALLED_PREFIX [==[%s]==])\nset(VEKMORA_INSTALLED_FILES [==[%s;%s]==])\nset(VEKMORA_CREATED_FOLDERS [==[%s]==])\n' \
    "$work/p2" "$work/p2/share/mine" "$path" "$work/outside" >"$work/hostile.cmake"
  cmake -DRECORD="$work/hostile.cmake" -P "$source_dir/cmake/uninstall.cmake" >"$work/hostile.log" 2>&1
  status=$?
  check "$name: refused with a failure status" test $status -ne 0
  check "$name: the file outside is untouched" test -f "$work/outside/victim"
  check "$name: the folder outside is untouched" test -d "$work/outside"
  check "$name: the file inside is removed" test ! -e "$work/p2/share/mine"
done <<CASES
outside the prefix|$work/outside/victim
up and out with ..|$work/p2/../outside/victim
through a link inside the prefix|$work/p2/share/link/victim
a relative path|outside/victim
CASES
printf 'set(VEKMORA_INSTALLED_PREFIX [==[/]==])\nset(VEKMORA_INSTALLED_FILES [==[%s]==])\n' "$work/outside/victim" \
  >"$work/root.cmake"
cmake -DRECORD="$work/root.cmake" -P "$source_dir/cmake/uninstall.cmake" >/dev/null 2>&1
check "a record whose prefix is / is refused whole" test $? -ne 0 -a -f "$work/outside/victim"

report_failures uninstall || { cat "$work/uninstall.log"; exit 1; }
