#!/usr/bin/env bash
# The simulator's clips decoded by FFmpeg's own tools and held to its pictures: the frame count, rate and
# size, every frame's PSNR (38 dB at least for WebM and MP4, exact for GIF), enlarged clips, times between
# frames; bad times, clips past the end, bad and failing destinations, a desync and an interrupt, none of
# which leave anything behind; the progress line on a terminal only.
# Usage: sim_clips.sh BUILD_DIR SOURCE_DIR
set -uo pipefail
build=$(cd "$1" && pwd) || exit 1
source_dir=$(cd "$2" && pwd) || exit 1
sim=$build/tools/sim/vekmora-sim
[ -x "$sim" ] || { echo "FAIL: no simulator at $sim"; exit 1; }
source "$source_dir/scripts/common.sh"
for tool in ffmpeg ffprobe script; do
  command -v $tool >/dev/null || { echo "FAIL: no $tool (scripts/setup.sh installs it)"; exit 1; }
done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1
cp "$source_dir/tests/windows/window.replay" run.replay

# pictures FIRST END: the simulator's pictures of frames FIRST to END-1, as ref/0000.png on
pictures() {
  local args=() i
  rm -rf ref && mkdir ref
  for ((i = $1; i < $2; i++)); do args+=(--png "$i:ref/$(printf %04d $((i - $1))).png"); done
  "$sim" --replay run.replay "${args[@]}" >/dev/null || fail "pictures $1 to $2: status $?"
}
# gif_pictures COUNT: the pictures a GIF at 50 frames a second shows of ref/ (its frame k: floor(6k/5)),
# as gif/0000.png on
gif_pictures() {
  local k
  rm -rf gif && mkdir gif
  for ((k = 0; k < $1; k++)); do cp "ref/$(printf %04d $((k * 6 / 5))).png" "gif/$(printf %04d "$k").png"; done
}
# psnr CLIP RATE SCALE FOLDER: "FRAMES LOWEST" over the clip's frames against FOLDER's pictures enlarged
# SCALE times by nearest neighbour, paired by their order, in RGB (1000 for identical frames)
psnr() {
  ffmpeg -nostdin -v error -i "$1" -framerate "$2" -i "$4/%04d.png" -lavfi \
    "[0:v]settb=1/$2,setpts=N,format=gbrp[clip];[1:v]scale=iw*$3:ih*$3:flags=neighbor,settb=1/$2,setpts=N,format=gbrp[ref];[clip][ref]psnr=stats_file=psnr.txt" \
    -f null - || { echo "0 0"; return; }
  sed 's/.*psnr_avg:\([^ ]*\).*/\1/; s/^inf$/1000/' psnr.txt | sort -g | awk 'NR == 1 { low = $1 } END { print NR, low }'
}
# probe CLIP: "CODEC WIDTHxHEIGHT RATE FRAMES DURATION", the frames counted by decoding
probe() {
  local stream duration
  stream=$(ffprobe -v error -count_frames -select_streams v:0 \
    -show_entries stream=codec_name,width,height,r_frame_rate,nb_read_frames -of csv=p=0 "$1")
  duration=$(ffprobe -v error -show_entries format=duration -of csv=p=0 "$1")
  IFS=, read -r codec width height rate frames <<<"$stream"
  printf '%s %sx%s %s %s %.3f\n' "$codec" "$width" "$height" "$rate" "$frames" "$duration"
}
# leftovers: hidden files (temporaries) and clips in the work folder
leftovers() { find . -maxdepth 1 \( -name '.*' -o -name 'out.*' \) ! -name . | tr '\n' ' '; }

echo "== clips from 5 to 10 seconds: frames 300 to 599, each the simulator's picture"
pictures 300 600
gif_pictures 250
# format, scale, what ffprobe says, rate and pictures to compare, the lowest PSNR allowed
while IFS='|' read -r ending scale expected rate folder lowest; do
  name=clip-$scale.$ending
  "$sim" --replay run.replay --video "$name" --from 5 --to 10 --video-scale "$scale" >said.txt 2>err.txt ||
    { fail "$name: status $?, $(head -c 300 err.txt)"; continue; }
  grep -qx "replay verified: 1394 frames" said.txt || fail "$name: the verdict is $(cat said.txt)"
  [ ! -s err.txt ] || fail "$name: said $(head -c 300 err.txt)"
  got=$(probe "$name")
  [ "$got" = "$expected" ] || fail "$name: ffprobe says \"$got\", not \"$expected\""
  read -r compared low <<<"$(psnr "$name" "$rate" "$scale" "$folder")"
  frames=$(ls "$folder" | wc -l)
  [ "$compared" -eq "$frames" ] && awk -v low="$low" -v min="$lowest" 'BEGIN { exit !(low >= min) }' ||
    fail "$name: $compared frames of $frames compared, the lowest PSNR $low dB (at least $lowest)"
  echo "$name: $got, $(stat -c %s "$name") bytes, lowest PSNR $low dB"
done <<'CASES'
webm|1|vp9 640x480 60/1 300 5.000|60|ref|38
mp4|1|h264 640x480 60/1 300 5.000|60|ref|38
gif|1|gif 640x480 50/1 250 5.000|50|gif|1000
webm|2|vp9 1280x960 60/1 300 5.000|60|ref|38
mp4|2|h264 1280x960 60/1 300 5.000|60|ref|38
gif|3|gif 1920x1440 50/1 250 5.000|50|gif|1000
CASES
head -c 4096 clip-1.mp4 | grep -q moov || fail "clip-1.mp4: the index is not at the front"

echo "== times between frames: frame i is shown at i/60 s"
# from, to, the frames the clip holds (the first and the count)
while read -r from to first count; do
  "$sim" --replay run.replay --video times.webm --from "$from" --to "$to" >/dev/null 2>err.txt ||
    { fail "--from $from --to $to: status $?, $(head -c 200 err.txt)"; continue; }
  got=$(probe times.webm | cut -d' ' -f4)
  [ "$got" = "$count" ] || fail "--from $from --to $to: $got frames, not $count"
  pictures "$first" $((first + count))
  read -r compared low <<<"$(psnr times.webm 60 1 ref)"
  [ "$compared" -eq "$count" ] && awk -v low="$low" 'BEGIN { exit !(low >= 38) }' ||
    fail "--from $from --to $to: not frames $first on ($compared compared, lowest $low dB)"
done <<'CASES'
4.99 5.01 300 1
5 5.000000001 300 1
0.5 1 30 30
23.2 23.22 1392 2
CASES
"$sim" --replay run.replay --video whole.gif >/dev/null 2>err.txt || fail "a GIF of the whole replay: status $?"
got=$(probe whole.gif)
[ "$got" = "gif 640x480 50/1 1162 23.240" ] || fail "a GIF of the whole replay: \"$got\""
"$sim" --frames 120 --video run.mp4 --from 1 >/dev/null 2>err.txt || fail "a clip of a run: status $?"
got=$(probe run.mp4)
[ "$got" = "h264 640x480 60/1 60 1.000" ] || fail "a clip of a run: \"$got\""

echo "== refused with status 2 and a message, nothing left behind"
mkdir folder.webm
echo precious >victim
ln -s victim link.webm
# expect_refused MESSAGE ARGS...
expect_refused() {
  local message=$1 status
  shift
  timeout 20 "$@" >/dev/null 2>err.txt
  status=$?
  [ $status -eq 2 ] || fail "$* exited with $status, not 2"
  grep -qF -- "$message" err.txt || fail "$*: \"$(head -c 200 err.txt)\" does not say \"$message\""
  [ -z "$(leftovers)" ] || fail "$* left $(leftovers)"
}
expect_refused '--from "ten" is not a time in seconds' "$sim" --replay run.replay --video out.webm --from ten
expect_refused '--to "-1" is not a time in seconds' "$sim" --replay run.replay --video out.webm --to -1
expect_refused '--from "1.0000000001" is not a time' "$sim" --replay run.replay --video out.webm --from 1.0000000001
expect_refused '--from "1." is not a time' "$sim" --replay run.replay --video out.webm --from 1.
expect_refused "--from 10 --to 5: the clip would hold no frame (frame i is shown at i/60 s)" "$sim" \
  --replay run.replay --video out.webm --from 10 --to 5
expect_refused "--from 5.001 --to 5.01: the clip would hold no frame" "$sim" --replay run.replay --video out.webm \
  --from 5.001 --to 5.01
expect_refused "--from 0 --to 0: the clip would hold no frame" "$sim" --replay run.replay --video out.webm --to 0
expect_refused "--to 24 is past the end of the replay (1394 frames, 23.233 s)" "$sim" --replay run.replay \
  --video out.webm --to 24
expect_refused "--from 23.24 is at or past the end of the replay" "$sim" --replay run.replay --video out.gif \
  --from 23.24
expect_refused "--to 2.5 is past the end of the run (120 frames, 2.000 s)" "$sim" --frames 120 --video out.mp4 --to 2.5
expect_refused '--video "out.avi": the name must end in .webm (VP9), .mp4 (H.264) or .gif' "$sim" --replay run.replay \
  --video out.avi
expect_refused '--video-scale "0" is not a whole number from 1 to 4' "$sim" --replay run.replay --video out.webm \
  --video-scale 0
expect_refused '--video-scale "5"' "$sim" --replay run.replay --video out.webm --video-scale 5
expect_refused "--from, --to and --video-scale go with --video OUT" "$sim" --replay run.replay --from 1
expect_refused "cannot write no-such-folder/out.webm: No such file or directory" "$sim" --replay run.replay \
  --video no-such-folder/out.webm
expect_refused "cannot write folder.webm: it is a folder" "$sim" --replay run.replay --video folder.webm
expect_refused "cannot write link.webm: it is a link" "$sim" --replay run.replay --video link.webm
expect_refused "--video out.webm and --dump ./out.webm name the same file" "$sim" --replay run.replay \
  --video out.webm --dump ./out.webm
expect_refused "--video out.gif and --png out.gif name the same file" "$sim" --replay run.replay --video out.gif \
  --png 3:out.gif
[ "$(cat victim)" = precious ] || fail "the file behind a link was written"

echo "== failures while writing: status 1, nothing left behind"
# a file size limit below the clip's size: the write fails instead of ending the run
(ulimit -f 64; "$sim" --replay run.replay --video out.webm >/dev/null 2>err.txt)
status=$?
[ $status -eq 1 ] && grep -q "cannot write out.webm: File too large" err.txt && [ -z "$(leftovers)" ] ||
  fail "past a file size limit: status $status, \"$(head -c 200 err.txt)\", left $(leftovers)"
ln -s /dev/full full.mp4
"$sim" --replay run.replay --video full.mp4 >/dev/null 2>err.txt
status=$?
[ $status -eq 1 ] && grep -q "cannot write full.mp4: No space left on device" err.txt ||
  fail "a full device: status $status, \"$(head -c 200 err.txt)\""
rm -f full.mp4
# a check that fails before the clip's end: the clip is not made; after it, it is
sed 's/^check 299 .*/check 299 0000000000000000/' run.replay >desync.replay
"$sim" --replay desync.replay --video out.webm --from 4 --to 6 >said.txt 2>err.txt
status=$?
[ $status -eq 1 ] && grep -qx "desync at frame 299" said.txt &&
  grep -qx "vekmora-sim: --video out.webm is not made: the replay desyncs before its end" err.txt &&
  [ -z "$(leftovers)" ] || fail "a desync inside the clip: status $status, $(cat said.txt err.txt | head -c 300)"
"$sim" --replay desync.replay --video made.webm --from 4 --to 5 >said.txt 2>err.txt
status=$?
[ $status -eq 1 ] && [ "$(probe made.webm | cut -d' ' -f4)" = 60 ] ||
  fail "a desync after the clip: status $status, $(cat said.txt err.txt | head -c 300)"
# an interrupt while the clip is made removes its temporary
"$sim" --replay run.replay --video out.webm --video-scale 4 >/dev/null 2>err.txt &
pid=$!
# the new file is held open in the work folder, unnamed or under a temporary name
wait_for 20 bash -c '[ -n "$(find "/proc/$1/fd" -lname "$PWD/*" 2>/dev/null)" ]' - "$pid" ||
  fail "no temporary while the clip is made"
kill -TERM $pid
wait $pid
status=$?
[ $status -ne 0 ] && [ -z "$(leftovers)" ] || fail "an interrupted clip: status $status, left $(leftovers)"

echo "== the progress line: on a terminal, for a clip of ten seconds or more, gone at the end"
script -qefc "'$sim' --replay run.replay --video long.gif --from 1 2>&1 >/dev/null" /dev/null >typescript.txt ||
  fail "a clip on a terminal: status $?"
grep -qF "vekmora-sim: making long.gif: frame 60 of 1394 (4%)" typescript.txt &&
  grep -qF $'frame 1394 of 1394 (100%)\r\033[K' typescript.txt ||
  fail "no progress line: $(head -c 300 typescript.txt | od -c | head)"
script -qefc "'$sim' --replay run.replay --video short.gif --from 15 --to 23 2>&1 >/dev/null" /dev/null >typescript.txt
grep -q making typescript.txt && fail "a progress line for a clip under ten seconds"
"$sim" --replay run.replay --video long.gif >/dev/null 2>err.txt
[ ! -s err.txt ] || fail "a progress line when standard error is not a terminal: $(head -c 200 err.txt)"

report_failures "clip"
