#!/usr/bin/env bash
# The built simulator from its command line: a long scripted run, repeatability, pictures, --stats, --help,
# bad arguments, keys files and destinations refused with status 2 and nothing left behind, outputs to
# streams and devices, write failures, interrupts, two runs writing one file, and replays verified.
# Usage: sim_cli.sh BUILD_DIR SOURCE_DIR
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/e2e.sh" "$@"
sim=$build/tools/sim/vekmora-sim
e2e_needs "$sim"
cd "$work" || exit 1

# space held throughout while the ship tours the playfield
cat >tour.keys <<'KEYS'
# frame keys
0 S
60 RS
200 DS
320 LS
480 US
600 RUS
700 LDS
900 S
1200 RDS
1400 LUS
KEYS

echo "== a 12000-frame run with seed 7"
"$sim" --frames 12000 --seed 7 --keys tour.keys --dump run1.jsonl --png 9000:busy.png --stats >stats.txt ||
  fail "run exited with $?"
lines=$(wc -l <run1.jsonl)
[ "$lines" -eq 12000 ] || fail "dump has $lines lines, not 12000"
first=$(head -n1 run1.jsonl)
[[ $first =~ ^\{\"frame\":0,\"level\":0,\"kills\":0,\"shotCursor\":1,\"enemyCursor\":[0-9]+,\"rng\":[0-9]+,\"player\":\{\"x\":40,\"y\":240\},\"shots\":\[\{\"slot\":0,\"x\":82,\"y\":240\}\],\"enemies\":\[\{\"slot\":0,\"kind\":\"[A-Za-z]+\",\"x\":-?[0-9]+,\"y\":-?[0-9]+,\"aux\":-?[0-9]+,\"baseY\":-?[0-9]+,\"hp\":[0-9]+\} ]] ||
  fail "first line is not in the dump's format: ${first:0:300}"
last=$(tail -n1 run1.jsonl)
[[ $last =~ ^\{\"frame\":11999,\"level\":4,\"kills\":([0-9]+), ]] || fail "last line: ${last:0:200}"
kills=${BASH_REMATCH[1]:-0}
[ "$kills" -gt 0 ] || fail "no kills in 12000 frames"
for kind in Climb Dive WaveFollower WaveLeader Split Wrap; do
  grep -q "\"kind\":\"$kind\"" run1.jsonl || fail "no $kind in the dump"
done
for frame in 1500 3500 6500 10000; do
  before=$(sed -n "$((frame))p" run1.jsonl | sed 's/.*"level":\([0-9]\).*/\1/')
  after=$(sed -n "$((frame + 1))p" run1.jsonl | sed 's/.*"level":\([0-9]\).*/\1/')
  [ $((before + 1)) -eq "$after" ] || fail "level $before -> $after at the end of frame $frame"
done
grep -qE '^frames 12000$' stats.txt || fail "stats: $(cat stats.txt)"
grep -qE '^median [0-9.]+ us$' stats.txt || fail "stats has no median: $(cat stats.txt)"
grep -qE '^p99 [0-9.]+ us$' stats.txt || fail "stats has no p99: $(cat stats.txt)"
echo "kills $kills; $(tr '\n' ' ' <stats.txt)"

echo "== the same arguments give the same dump"
"$sim" --frames 12000 --seed 7 --keys tour.keys --dump run2.jsonl || fail "second run exited with $?"
cmp -s run1.jsonl run2.jsonl || fail "two runs differ"
"$sim" --frames 200 --seed 8 --keys tour.keys --dump seed8.jsonl || fail "seed 8 run exited with $?"
cmp -s <(head -n200 run1.jsonl) seed8.jsonl && fail "seeds 7 and 8 give the same dump"

echo "== the picture"
[ "$(head -c8 busy.png | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a ] || fail "busy.png is not a PNG"
if command -v identify >/dev/null; then
  size=$(identify -format '%wx%h' busy.png 2>&1)
  [ "$size" = 640x480 ] || fail "busy.png is $size"
fi

echo "== --help: the usage on standard output, status 0"
help=$("$sim" --help) && [[ $help == usage:\ vekmora-sim\ --frames* ]] || fail "--help: status $?, \"$help\""
# and where it cannot be written, status 1 and why
"$sim" --help >/dev/full 2>err.txt
status=$?
[ $status -eq 1 ] && grep -qx 'vekmora-sim: cannot write the help: No space left on device' err.txt ||
  fail "--help to a full device: status $status, \"$(cat err.txt)\""

echo "== a clock started near its end wraps to 0, the keys follow the run's frames, the checks hold"
printf '0 D\n5 -\n' >down.keys
"$sim" --frames 20 --start-frame 2147483640 --keys down.keys --check --dump wrap.jsonl || fail "wrap run: status $?"
frames=$(sed 's/^{"frame":\([0-9]*\),.*/\1/' wrap.jsonl | tr '\n' ' ')
[ "$frames" = "$(echo 214748364{0..7} {0..11}) " ] || fail "wrap run frames: $frames"
# five frames of down from the first: 4 pixels each
grep -q '"player":{"x":40,"y":260}' <(sed -n 5p wrap.jsonl) &&
  grep -q '"player":{"x":40,"y":260}' <(tail -n1 wrap.jsonl) ||
  fail "the keys did not follow the run's frames: $(sed -n 5p wrap.jsonl | cut -c1-120)"

echo "== bad input: status 2, a message, no dump"
cat >bad-letter.keys <<'KEYS'
0 S
# comment

30 RQ
KEYS
printf '0 S\n20 L\n10 R\n' >bad-order.keys
printf '0 S\n5\n' >bad-short.keys
# leftovers: hidden files (temporaries) in the work folder
leftovers() { find . -maxdepth 2 -name '.*' ! -name . | tr '\n' ' '; }
# expect_status STATUS MESSAGE ARGS...: that status within 20 s, MESSAGE on standard error, no dump and
# no temporary left behind
expect_status() {
  local expected=$1 message=$2 status
  shift 2
  rm -f out.jsonl
  timeout 20 "$@" 2>err.txt >/dev/null
  status=$?
  [ $status -eq "$expected" ] || fail "$* exited with $status, not $expected"
  grep -qF -- "$message" err.txt || fail "$*: message \"$(head -c 200 err.txt)\" does not say \"$message\""
  [ ! -e out.jsonl ] || fail "$* left a dump behind"
  [ -z "$(leftovers)" ] || fail "$* left $(leftovers)"
}
expect_refused() { expect_status 2 "$@"; }
expect_refused "line 4: unknown key 'Q'" "$sim" --frames 100 --keys bad-letter.keys --dump out.jsonl
expect_refused "line 3: frame 10 does not come after frame 20" "$sim" --frames 100 --keys bad-order.keys --dump out.jsonl
expect_refused "line 2: expected \"FRAME KEYS\"" "$sim" --frames 100 --keys bad-short.keys --dump out.jsonl
expect_refused "cannot read keys file missing.keys: No such file or directory" "$sim" --frames 100 \
  --keys missing.keys --dump out.jsonl
expect_refused "--frames N is required" "$sim" --dump out.jsonl
expect_refused "--frames \"ten\"" "$sim" --frames ten --dump out.jsonl
expect_refused "--seed \"-3\"" "$sim" --frames 10 --seed -3 --dump out.jsonl
expect_refused "--png \"12\" is not FRAME:FILE" "$sim" --frames 10 --png 12 --dump out.jsonl
expect_refused "--png frame 10 is not run" "$sim" --frames 10 --png 10:x.png --dump out.jsonl
expect_refused "unknown argument \"--fps\"" "$sim" --frames 10 --fps 60 --dump out.jsonl
expect_refused "cannot write" "$sim" --frames 10 --dump no-such-folder/out.jsonl
expect_refused "--dump and --png both name out.jsonl" "$sim" --frames 10 --dump out.jsonl --png 1:out.jsonl
expect_refused "--dump out.jsonl and --png ./out.jsonl name the same file" "$sim" --frames 10 --dump out.jsonl \
  --png 1:./out.jsonl

echo "== bad keys files: bounded, quoted, FIFOs allowed"
printf '0 S\n%5000s\n' x >long-line.keys
printf '0 S\n7 \033]0;title\007\n' >escape.keys
expect_refused "line 2 is too long (more than 4096 bytes)" "$sim" --frames 10 --keys long-line.keys --dump out.jsonl
# an endless file of zero bytes is refused at once, in little memory
expect_refused "line 1 is too long" bash -c 'ulimit -v 1000000; exec "$@"' - "$sim" --frames 10 --keys /dev/zero \
  --dump out.jsonl
expect_refused 'unknown key "\x1B"' "$sim" --frames 10 --keys escape.keys --dump out.jsonl
grep -q $'[\x01-\x08\x0b-\x1f\x7f]' err.txt && fail "a control byte of the keys file reached the terminal"
"$sim" --frames 2000 --seed 7 --keys <(cat tour.keys) --dump fifo-keys.jsonl || fail "keys from a FIFO: status $?"
cmp -s fifo-keys.jsonl <(head -n 2000 run1.jsonl) || fail "keys from a FIFO give another dump"

echo "== bad destinations: refused before the first frame"
mkdir -p folder.jsonl
echo precious >victim
ln -sf victim link.jsonl
ln -sf nowhere dangling.jsonl
expect_refused "is a folder" "$sim" --frames 2000000000 --dump folder.jsonl
expect_refused "is a link" "$sim" --frames 2000000000 --dump link.jsonl
expect_refused "is a link" "$sim" --frames 2000000000 --dump dangling.jsonl
expect_refused "cannot write no-such-folder/x.png" "$sim" --frames 2000000000 --dump out.jsonl \
  --png 1999999999:no-such-folder/x.png
# a name with an escape sequence reaches the terminal escaped
expect_refused 'cannot write no-such-folder/\x1B[31mred' "$sim" --frames 10 --dump $'no-such-folder/\e[31mred'
grep -q $'[\x01-\x08\x0b-\x1f\x7f]' err.txt && fail "a control byte of a file name reached the terminal"
# so does one with a C1 control character (CSI, U+009B), while other UTF-8 stays as it is
expect_refused 'cannot write no-such-folder/\xC2\x9B31mred\xC2 ゴシック' "$sim" --frames 10 \
  --dump $'no-such-folder/\xc2\x9b31mred\xc2 ゴシック'
LC_ALL=C grep -q $'\xc2' <(sed 's/ゴシック//' err.txt) && fail "a C1 control of a file name reached the terminal"
# another user's file in a sticky folder cannot be replaced: refused before the run, naming it
nobody=(setpriv --reuid=65534 --regid=65534 --clear-groups)
chmod 711 .
if [ "$(id -u)" -eq 0 ] && command -v setpriv >/dev/null && "${nobody[@]}" "$sim" --help >/dev/null 2>&1; then
  mkdir -m 1777 sticky
  echo theirs >sticky/out.jsonl
  chown 65533 sticky/out.jsonl
  expect_refused "cannot replace sticky/out.jsonl: Operation not permitted" \
    "${nobody[@]}" "$sim" --frames 2000000000 --dump sticky/out.jsonl
  [ "$(cat sticky/out.jsonl)" = theirs ] && [ -z "$(ls -A sticky | grep -v '^out.jsonl$')" ] ||
    fail "the sticky folder's file was changed or a temporary left: $(ls -A sticky)"
  rm -rf sticky
else
  echo "(another user's file in a sticky folder: skipped, needs root, setpriv and a build others may run)"
fi
chmod 700 .
[ "$(cat victim)" = precious ] && [ -L link.jsonl ] && [ -L dangling.jsonl ] && [ -d folder.jsonl ] ||
  fail "a refused destination was changed"

echo "== streams and devices: written in place, never replaced"
"$sim" --frames 300 --seed 7 --keys tour.keys --dump ref.jsonl || fail "reference run: status $?"
"$sim" --frames 300 --seed 7 --keys tour.keys --dump - | cmp -s - ref.jsonl || fail "--dump - differs"
# a link of our own as /dev/stdout is, so that a faulty build cannot replace the system's
ln -s /proc/self/fd/1 stdout.link
"$sim" --frames 300 --seed 7 --keys tour.keys --dump stdout.link | cat >piped.jsonl
cmp -s piped.jsonl ref.jsonl || fail "--dump /dev/stdout through a pipe differs"
"$sim" --frames 300 --seed 7 --keys tour.keys --dump stdout.link >redirected.jsonl
cmp -s redirected.jsonl ref.jsonl || fail "--dump /dev/stdout into a file differs"
[ -L stdout.link ] || fail "the link to standard output was replaced"
mkfifo dump.fifo
timeout 20 cat dump.fifo >from-fifo.jsonl &
timeout 20 "$sim" --frames 300 --seed 7 --keys tour.keys --dump dump.fifo || fail "--dump FIFO: status $?"
wait $!
cmp -s from-fifo.jsonl ref.jsonl || fail "--dump FIFO differs"
[ -p dump.fifo ] || fail "the FIFO was replaced"
# device nodes of our own when we may make them, the system's otherwise
if mknod null.dev c 1 3 2>/dev/null && mknod full.dev c 1 7 2>/dev/null; then null=null.dev full=full.dev
else null=/dev/null full=/dev/full; fi
"$sim" --frames 300 --dump "$null" || fail "--dump $null: status $?"
"$sim" --frames 30 --png 5:"$null" || fail "--png 5:$null: status $?"
[ -c "$null" ] || fail "$null was replaced"
expect_status 1 "cannot write $full" "$sim" --frames 300 --dump "$full"
expect_status 1 "cannot write $full" "$sim" --frames 10 --png 3:"$full"
[ -c "$full" ] || fail "$full was replaced"
# past a file size limit (ulimit -f, in KiB) a file fails as on a full disk: no signal ends the run, whether
# the file is the simulator's or its standard output
expect_status 1 "cannot write out.jsonl: File too large" bash -c 'ulimit -f 64; exec "$@"' - "$sim" --frames 2000 \
  --dump out.jsonl
bash -c 'ulimit -f 64; exec "$@" >big.jsonl' - "$sim" --frames 2000 --dump - 2>err.txt
status=$?
[ $status -eq 1 ] && grep -q 'cannot write -: File too large' err.txt ||
  fail "--dump - past a file size limit: status $status, \"$(cat err.txt)\""
rm -f big.jsonl
# a reader that stops early ends the run as it ends cat, with nothing left behind
"$sim" --frames 100000 --dump - --png 99999:pipe.png | head -c 100 >/dev/null
status=${PIPESTATUS[0]}
[ "$status" -eq 141 ] || fail "a closed pipe: status $status, not 141"
[ ! -e pipe.png ] && [ -z "$(leftovers)" ] ||
  fail "a run ended by a closed pipe left $(leftovers) $(ls pipe.png 2>/dev/null)"

echo "== a run holds every output open: more pictures than the soft limit of open files"
if [ "$(ulimit -Hn)" = unlimited ] || [ "$(ulimit -Hn)" -ge 1000 ]; then
  mkdir many
  pictures=()
  for frame in $(seq 0 199); do pictures+=(--png "$frame:many/$frame.png"); done
  bash -c 'ulimit -Sn 100; exec "$@"' - "$sim" --frames 200 "${pictures[@]}" 2>err.txt ||
    fail "200 pictures under a soft limit of 100 open files: status $?, $(head -c 200 err.txt)"
  [ "$(find many -name '*.png' | wc -l)" -eq 200 ] || fail "200 pictures asked, $(find many -name '*.png' | wc -l) made"
  rm -rf many
else
  echo "(more pictures than the soft limit: skipped, the hard limit is $(ulimit -Hn))"
fi

echo "== the system out of resources while the outputs are made: status 1, nothing left"
pictures=()
for frame in $(seq 0 39); do pictures+=(--png "$frame:many-$frame.png"); done
expect_status 1 "Too many open files" bash -c 'ulimit -n 24; exec "$@"' - "$sim" --frames 40 --dump out.jsonl \
  "${pictures[@]}"
[ -z "$(ls many-* 2>/dev/null)" ] || fail "out of open files: pictures were left"
mkdir small
if [ "$(id -u)" -eq 0 ] && mount -t tmpfs -o size=64k,nr_inodes=3 tmpfs small 2>/dev/null; then
  # the folder itself takes one inode of the three
  expect_status 1 "cannot write small/out2.jsonl: No space left on device" "$sim" --frames 10 \
    --dump small/out0.jsonl --png 1:small/out1.png --png 2:small/out2.jsonl
  [ -z "$(ls -A small)" ] || fail "out of inodes: left $(ls -A small)"
  umount small
else
  echo "(no free inodes: skipped, mounting a small file system takes root)"
fi
rmdir small

echo "== every signal that ends the run removes the temporaries"
# SIGQUIT would dump core; a background job starts with SIGINT and SIGQUIT ignored; the real-time signals
# end a process as SIGTERM does
# made PID: the new files of the work folder the run PID holds open, unnamed or under a temporary name;
# temporaries PID N: it has made its N temporaries; dump_begun PID: frames are written into one of them
made() { find "/proc/$1/fd" -lname "$PWD/*" 2>/dev/null; }
temporaries() { [ "$(made "$1" | grep -c .)" -eq "$2" ]; }
dump_begun() {
  local fd
  for fd in $(made "$1"); do [ "$(stat -L -c %s "$fd" 2>/dev/null)" -gt 0 ] 2>/dev/null && return 0; done
  return 1
}
for signal in INT TERM QUIT ALRM USR1 USR2 VTALRM PROF RTMIN+2; do
  rm -f sig.jsonl sig.png
  bash -c 'ulimit -c 0; exec env --default-signal=INT,QUIT "$@"' - "$sim" --frames 2000000000 --dump sig.jsonl \
    --png 1999999999:sig.png &
  pid=$!
  wait_for 5 temporaries $pid 2 || fail "SIG$signal: the temporaries were not made at the start"
  # the signal comes while frames run: the dump has begun
  wait_for 5 dump_begun $pid
  kill -"$signal" $pid
  wait $pid
  status=$?
  expected=$((128 + $(kill -l "$signal")))
  [ $status -eq $expected ] || fail "SIG$signal: status $status, not $expected"
  [ -z "$(leftovers)" ] && [ ! -e sig.jsonl ] && [ ! -e sig.png ] ||
    fail "SIG$signal left $(leftovers) $(ls sig.* 2>/dev/null)"
done

# a signal ignored by whoever started the run stays ignored: of SIGUSR1 then SIGTERM, the second ends it
env --ignore-signal=USR1 "$sim" --frames 2000000000 --dump sig.jsonl &
pid=$!
wait_for 5 temporaries $pid 1
kill -USR1 $pid
kill -TERM $pid
wait $pid
status=$?
[ $status -eq $((128 + $(kill -l TERM))) ] || fail "SIGUSR1 ignored at the start, then SIGTERM: status $status"
[ -z "$(leftovers)" ] || fail "SIGTERM after an ignored SIGUSR1 left $(leftovers)"

# a soft limit of processor time ends the run with SIGXCPU, and takes the temporaries with it
bash -c 'ulimit -c 0; ulimit -St 1; exec "$@"' - "$sim" --frames 2000000000 --dump sig.jsonl \
  --png 1999999999:sig.png 2>/dev/null
status=$?
[ $status -eq $((128 + $(kill -l XCPU))) ] || fail "SIGXCPU: status $status, not $((128 + $(kill -l XCPU)))"
[ -z "$(leftovers)" ] && [ ! -e sig.jsonl ] && [ ! -e sig.png ] ||
  fail "SIGXCPU left $(leftovers) $(ls sig.* 2>/dev/null)"

echo "== two runs writing one file each get a whole one"
"$sim" --frames 30000 --dump shared.jsonl &
long=$!
"$sim" --frames 10 --dump shared.jsonl || fail "the short run: status $?"
[ "$(wc -l <shared.jsonl)" -eq 10 ] || fail "the short run's file has $(wc -l <shared.jsonl) lines, not 10"
wait $long || fail "the long run: status $?"
[ "$(wc -l <shared.jsonl)" -eq 30000 ] || fail "the long run's file has $(wc -l <shared.jsonl) lines, not 30000"

[ -z "$(leftovers)" ] || fail "left behind: $(leftovers)"

echo "== started with standard error or output closed: no output takes its place"
# fontconfig warns on standard error about a config it cannot read, and goes on with its own
: >unreadable.conf
"$sim" --frames 30 --seed 7 --dump open.jsonl || fail "the run with every stream open: status $?"
FONTCONFIG_FILE=$work/unreadable.conf "$sim" --frames 30 --seed 7 --dump closed.jsonl 2>&- ||
  fail "standard error closed: status $?"
cmp -s open.jsonl closed.jsonl || fail "standard error closed: the dump differs, starting $(head -c 100 closed.jsonl)"
# and a write to a closed standard output still fails, saying so
"$sim" --frames 30 --dump - >&- 2>err.txt
status=$?
[ $status -eq 1 ] && grep -q 'cannot write -' err.txt || fail "--dump - closed: status $status, \"$(cat err.txt)\""
"$sim" --frames 30 --seed 7 --dump closed.jsonl --stats >&- 2>err.txt
status=$?
[ $status -eq 1 ] && grep -q 'cannot write the statistics' err.txt && cmp -s open.jsonl closed.jsonl ||
  fail "--stats closed: status $status, \"$(cat err.txt)\""

echo "== no font at all: status 1, the missing font named once, no dump"
printf '<?xml version="1.0"?>\n<fontconfig><cachedir>%s/fc-cache</cachedir></fontconfig>\n' "$work" >nofonts.conf
rm -f out.jsonl
FONTCONFIG_FILE=$work/nofonts.conf "$sim" --frames 10 --dump out.jsonl 2>err.txt
status=$?
[ $status -eq 1 ] || fail "without fonts the simulator exited with $status, not 1"
[ "$(grep -c '^vekmora-sim: no Japanese Gothic font was found.*fonts-ipafont-gothic' err.txt)" -eq 1 ] ||
  fail "without fonts the message is not there once: $(head -c 300 err.txt)"
[ -z "$(ls out.jsonl* 2>/dev/null)" ] || fail "a run without fonts left a dump behind"

echo "== replays: verdicts, the dump and pictures with them, bad replays refused with their line"
cp "$source_dir/tests/windows/window.replay" run.replay
# the golden replay is re-recorded whenever the rules change: replays made here name its rules
rules=$(sed -n 's/^rules //p' run.replay)
said=$("$sim" --replay run.replay --dump replay.jsonl --png 1393:last.png 2>err.txt)
status=$?
[ $status -eq 0 ] && [ "$said" = "replay verified: 1394 frames" ] || fail "--replay: status $status, \"$said\""
[ "$(wc -l <replay.jsonl)" -eq 1394 ] && [ -s last.png ] || fail "--replay: the dump or the picture is missing"
said=$("$sim" --replay run.replay --dump - 2>err.txt | tail -n1)
[[ $said =~ ^\{\"frame\":1393, ]] && grep -qx "replay verified: 1394 frames" err.txt ||
  fail "--replay --dump -: the verdict is not on standard error apart from the dump"
# a replay on a pipe, and the end hash changed: a desync at the last frame
sed 's/^end 1394 .*/end 1394 0000000000000000/' run.replay >bad-end.replay
said=$(cat bad-end.replay | "$sim" --replay /dev/stdin 2>err.txt)
status=$?
[ $status -eq 1 ] && [ "$said" = "desync at frame 1393" ] || fail "a wrong end: status $status, \"$said\""
printf 'vekmora replay 1\nrules %s\nseed 3\n0 R\ncheck 59 0000000000000000\n' "$rules" >wrong-check.replay
rm -f out.jsonl
"$sim" --replay wrong-check.replay --dump out.jsonl --png 59:at.png --png 100:later.png >said.txt 2>err.txt
status=$?
[ $status -eq 2 ] && grep -q -- '--png frame 100 is not run (the replay has 60 frames' err.txt ||
  fail "a --png past a replay's frames: status $status, $(head -c 200 err.txt)"
"$sim" --replay wrong-check.replay --dump out.jsonl --png 59:at.png >said.txt 2>err.txt
status=$?
[ $status -eq 1 ] && grep -qx "desync at frame 59" said.txt && [ "$(wc -l <out.jsonl)" -eq 60 ] && [ -s at.png ] ||
  fail "a desync: status $status, $(cat said.txt err.txt | head -c 300)"
printf 'vekmora replay 1\nrules %s\nseed 3\n0 R\ncheck 59 0000000000000000\n70 L' "$rules" >cut.replay
said=$("$sim" --replay cut.replay 2>/dev/null)
[ "$said" = "desync at frame 59" ] || fail "a cut replay with a wrong check: \"$said\""
head -n 12 run.replay >cut.replay
said=$("$sim" --replay cut.replay 2>/dev/null)
status=$?
[ $status -eq 0 ] && [ "$said" = "replay cut at frame 180" ] || fail "a cut replay: status $status, \"$said\""
# made before replays named their rules: the first rules (while those are the game's, it verifies); made
# with other rules: said at once, nothing made
expected="0:replay verified: 1394 frames"
[ "$rules" = 1 ] || expected="3:made with other rules: 1, this program plays $rules"
grep -v '^rules ' run.replay >unnamed.replay
said=$("$sim" --replay unnamed.replay 2>err.txt)
[ "$?:$said" = "$expected" ] || fail "a replay without its rules line: \"$said\", not \"$expected\""
grep -v '^rules ' run.replay | sed '1a rules 4294967295' >other-rules.replay
rm -f out.jsonl at.png
said=$("$sim" --replay other-rules.replay --dump out.jsonl --png 5:at.png 2>err.txt)
status=$?
[ $status -eq 3 ] && [[ $said == "made with other rules: 4294967295, this program plays "[0-9]* ]] && [ ! -e out.jsonl ] && [ ! -e at.png ] ||
  fail "a replay of other rules: status $status, \"$said\", $(head -c 200 err.txt)"
printf 'vekmora replay 1\nseed 3\n10 R\n5 L\n' >bad-order.replay
expect_refused "bad-order.replay: replay line 4: frame 5 does not come after frame 10" "$sim" --replay bad-order.replay \
  --dump out.jsonl
printf 'vekmora replay 1\nseed 3\ncheck 59 00000000000000000000\n' >bad-hash.replay
expect_refused "replay line 3: hash \"00000000000000000000\" is not 16 hexadecimal digits" "$sim" --replay bad-hash.replay \
  --dump out.jsonl
head -c 100000 /dev/zero >zeros.replay
expect_refused "zeros.replay: replay line 1 is too long" "$sim" --replay zeros.replay --dump out.jsonl
expect_refused "cannot read the replay missing.replay: No such file or directory" "$sim" --replay missing.replay \
  --dump out.jsonl
expect_refused "--replay gives the frames, the seed and the keys: --frames goes without it" "$sim" --replay run.replay \
  --frames 10 --dump out.jsonl

report_failures "simulator command line"
