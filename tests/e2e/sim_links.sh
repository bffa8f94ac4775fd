#!/usr/bin/env bash
# Links at the simulator's destinations: a link swapped between a device and a file while runs start,
# another user's link in a shared folder (as the name or a folder on the way), and standard output reached through /dev/stdout.
# Usage: sim_links.sh BUILD_DIR SOURCE_DIR
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/e2e.sh" "$@"
sim=$build/tools/sim/vekmora-sim
e2e_needs "$sim"
swapper=""
reader=""
cd "$work" || exit 1
# what a file is: its inode, size, mode, change time and contents
fingerprint() { stat -c '%i %s %a %Z' "$1" && cat "$1"; }

echo "== a link swapped between a device and a file as the runs start never writes the file"
mkdir -m 777 shared
echo precious >protected
chmod 600 protected
before=$(fingerprint protected)
# each swap is one rename, so the name is always a link to one or the other
perl -e 'chdir "shared" or die; while (1) { symlink("/dev/null", "d") && rename("d", "out.json");
  symlink("../protected", "p") && rename("p", "out.json"); }' &
swapper=$!
written=0
refused=0
for run in $(seq 200); do
  timeout 20 "$sim" --frames 1 --dump shared/out.json 2>err.txt
  status=$?
  case $status in
  0) written=$((written + 1)) ;;
  2) refused=$((refused + 1))
     grep -q 'cannot write shared/out.json: it is a link' err.txt || fail "run $run: $(cat err.txt)" ;;
  *) fail "run $run: status $status, $(cat err.txt)" ;;
  esac
  [ "$(fingerprint protected)" = "$before" ] || { fail "run $run wrote through the link: $(head -c 80 protected)"; break; }
done
kill "$swapper" && wait "$swapper" 2>/dev/null
swapper=""
echo "$written runs wrote the device, $refused refused the link to the file"
[ "$written" -gt 0 ] && [ "$refused" -gt 0 ] || fail "the swaps never met the runs: the race was not run"
[ -z "$(find shared -name '.*' ! -name . | head -n1)" ] || fail "a temporary was left: $(ls -A shared)"

echo "== another user's link in a folder others can write is not followed"
if [ "$(id -u)" -eq 0 ]; then
  mkfifo dump.fifo
  "$sim" --frames 3 --dump ref.jsonl || fail "reference run: status $?"
  # name, folder mode, folder owner, link owner, followed
  while read -r name mode folder_owner link_owner followed; do
    rm -rf place
    mkdir place
    ln -s ../dump.fifo place/out.json
    chown -h "$link_owner" place/out.json
    chown "$folder_owner" place
    chmod "$mode" place
    rm -f got.jsonl
    timeout 20 cat dump.fifo >got.jsonl &
    reader=$!
    timeout 20 "$sim" --frames 3 --dump place/out.json 2>err.txt
    status=$?
    if [ "$followed" = yes ]; then
      wait "$reader"
      [ $status -eq 0 ] && cmp -s got.jsonl ref.jsonl || fail "$name: status $status, $(head -c 200 err.txt)"
    else
      [ $status -eq 2 ] && grep -q "cannot write place/out.json: another user's link" err.txt ||
        fail "$name: status $status, $(head -c 200 err.txt)"
      kill "$reader" 2>/dev/null
      wait "$reader" 2>/dev/null
      [ ! -s got.jsonl ] || fail "$name: the FIFO was written"
    fi
    reader=""
    [ -L place/out.json ] || fail "$name: the link was replaced"
  done <<'CASES'
world-writable 777 0 65534 no
world-writable-sticky 1777 0 65534 no
group-writable 775 0 65534 no
owner-writable 755 0 65534 yes
the-folder-owner's 777 65534 65534 yes
this-user's 777 0 0 yes
CASES
  # a link of this user's that leads to the other user's link is no way round
  ln -s place/out.json mine.json
  chown -h 65534 place/out.json
  chmod 777 place
  timeout 20 "$sim" --frames 3 --dump mine.json 2>err.txt
  status=$?
  [ $status -eq 2 ] && grep -q "another user's link" err.txt || fail "through a link: status $status, $(cat err.txt)"
  # the other user's link as a folder on the way, to the name itself or to where a link of this user's leads
  mkdir -m 700 locked
  echo precious >locked/out.json
  chmod 600 locked/out.json
  before=$(fingerprint locked/out.json)
  rm -rf place
  mkdir -m 777 place
  ln -s ../locked place/sub
  chown -h 65534 place/sub
  ln -sfn place/sub/out.json mine.json
  for name in place/sub/out.json mine.json; do
    timeout 20 "$sim" --frames 3 --dump "$name" 2>err.txt
    status=$?
    [ $status -eq 2 ] && grep -q "another user's link" err.txt || fail "folder link, $name: status $status, $(cat err.txt)"
  done
  [ "$(fingerprint locked/out.json)" = "$before" ] || fail "a folder link led to a file replaced: $(head -c 80 locked/out.json)"
else
  echo "(skipped: giving a link to another user takes root)"
fi

echo "== /dev/stdout and - to a file, a pipe and a terminal"
"$sim" --frames 30 --dump ref.jsonl || fail "reference run: status $?"
for name in /dev/stdout -; do
  "$sim" --frames 30 --dump "$name" >file.jsonl && cmp -s file.jsonl ref.jsonl || fail "--dump $name into a file"
  "$sim" --frames 30 --dump "$name" | cat >piped.jsonl && cmp -s piped.jsonl ref.jsonl || fail "--dump $name to a pipe"
  # the terminal turns each newline into CR LF
  timeout 20 script -qec "$sim --frames 30 --dump $name" /dev/null | tr -d '\r' >tty.jsonl
  cmp -s tty.jsonl ref.jsonl || fail "--dump $name to a terminal: $(head -c 100 tty.jsonl)"
done

report_failures "links at the simulator's destinations"
