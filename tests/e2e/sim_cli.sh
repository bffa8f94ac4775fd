#!/usr/bin/env bash
# The built simulator from its command line: a long scripted run, repeatability, pictures, --stats, and
# bad arguments or keys files refused with status 2 and no dump left behind.
# Usage: sim_cli.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
build=$(cd "$1" && pwd) || exit 1
sim=$build/tools/sim/vekmora-sim
[ -x "$sim" ] || { echo "FAIL: no simulator at $sim"; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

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

echo "== bad input: status 2, a message, no dump"
cat >bad-letter.keys <<'KEYS'
0 S
# comment

30 RQ
KEYS
printf '0 S\n20 L\n10 R\n' >bad-order.keys
printf '0 S\n5\n' >bad-short.keys
# expect_refused MESSAGE ARGS...: status 2, MESSAGE on standard error, no dump nor partial dump
expect_refused() {
  local message=$1 status
  shift
  rm -f out.jsonl out.jsonl.partial
  "$@" 2>err.txt >/dev/null
  status=$?
  [ $status -eq 2 ] || fail "$* exited with $status, not 2"
  grep -qF -- "$message" err.txt || fail "$*: message \"$(head -n1 err.txt)\" does not say \"$message\""
  [ ! -e out.jsonl ] && [ ! -e out.jsonl.partial ] || fail "$* left a dump behind"
}
expect_refused "line 4: unknown key 'Q'" "$sim" --frames 100 --keys bad-letter.keys --dump out.jsonl
expect_refused "line 3: frame 10 does not come after frame 20" "$sim" --frames 100 --keys bad-order.keys --dump out.jsonl
expect_refused "line 2: expected \"FRAME KEYS\"" "$sim" --frames 100 --keys bad-short.keys --dump out.jsonl
expect_refused "cannot read keys file" "$sim" --frames 100 --keys missing.keys --dump out.jsonl
expect_refused "--frames N is required" "$sim" --dump out.jsonl
expect_refused "--frames \"ten\"" "$sim" --frames ten --dump out.jsonl
expect_refused "--seed \"-3\"" "$sim" --frames 10 --seed -3 --dump out.jsonl
expect_refused "--png \"12\" is not FRAME:FILE" "$sim" --frames 10 --png 12 --dump out.jsonl
expect_refused "--png frame 10 is not run" "$sim" --frames 10 --png 10:x.png --dump out.jsonl
expect_refused "unknown argument \"--fps\"" "$sim" --frames 10 --fps 60 --dump out.jsonl
expect_refused "cannot write" "$sim" --frames 10 --dump no-such-folder/out.jsonl

# a picture that cannot be written ends the run without leaving the dump
rm -f out.jsonl out.jsonl.partial
"$sim" --frames 10 --dump out.jsonl --png 3:no-such-folder/x.png 2>err.txt
status=$?
[ $status -ne 0 ] || fail "an unwritable picture was not reported"
[ ! -e out.jsonl ] && [ ! -e out.jsonl.partial ] || fail "a failed run left its dump behind"

echo "== no font at all: status 1, the missing font named once, no dump"
printf '<?xml version="1.0"?>\n<fontconfig><cachedir>%s/fc-cache</cachedir></fontconfig>\n' "$work" >nofonts.conf
rm -f out.jsonl
FONTCONFIG_FILE=$work/nofonts.conf "$sim" --frames 10 --dump out.jsonl 2>err.txt
status=$?
[ $status -eq 1 ] || fail "without fonts the simulator exited with $status, not 1"
[ "$(grep -c 'No Japanese Gothic font was found.*fonts-ipafont-gothic' err.txt)" -eq 1 ] ||
  fail "without fonts the message is not there once: $(head -c 300 err.txt)"
[ -z "$(ls out.jsonl* 2>/dev/null)" ] || fail "a run without fonts left a dump behind"

[ $failures -eq 0 ] && echo "simulator command line: all checks passed"
exit $((failures > 0))
