#!/usr/bin/env bash
# Times the simulator making a clip of each format on one processor core, and prints the median time and
# the ratio of the clip's length to it, the clip's size and its lowest PSNR against the simulator's
# pictures (GIF: the frames that differ from them).
# Usage: scripts/bench-clips.sh [ROUNDS [CORE]]   (5 rounds, on the last core)
# The clip is seconds 10 to 70 of a run of seed 12345 with tests/windows/sweep.keys (640x480, and at
# --video-scale 2); the time is the whole command, its 4200 frames of play included, and the run without a
# clip is timed too. The formats alternate, one run at a time, ROUNDS times.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
source "$root/scripts/common.sh"

rounds=${1:-5}
core=${2:-$(($(nproc) - 1))}
for value in "$rounds" "$core"; do
  [[ $value =~ ^[0-9]+$ ]] || { echo "usage: $0 [ROUNDS [CORE]] (whole numbers)" >&2; exit 2; }
done
[ "$rounds" -ge 1 ] || { echo "ROUNDS must be at least 1" >&2; exit 2; }
keys=$root/tests/windows/sweep.keys
build=$root/build/release

echo "== setup and build"
bash "$root/scripts/setup.sh" || exit 1
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null &&
  cmake --build "$build" -j"$jobs" --target vekmora-sim >/dev/null || { echo "simulator build failed"; exit 1; }
sim=$build/tools/sim/vekmora-sim
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cd "$work" || exit 1

run=(--frames 4200 --seed 12345 --keys "$keys")
clip=(--from 10 --to 70)
# what is timed: a name, and the simulator's arguments after the run's
cases=("run alone|" "webm|--video clip.webm" "mp4|--video clip.mp4" "gif|--video clip.gif"
       "webm x2|--video clip2.webm --video-scale 2" "mp4 x2|--video clip2.mp4 --video-scale 2"
       "gif x2|--video clip2.gif --video-scale 2")

# seconds ARGS...: the wall-clock time of one simulator run on the core
seconds() {
  local start end
  start=$(date +%s.%N)
  taskset -c "$core" "$sim" "${run[@]}" "$@" >/dev/null || { echo "FAILED"; return; }
  end=$(date +%s.%N)
  awk -v start="$start" -v end="$end" 'BEGIN { printf "%.3f\n", end - start }'
}
median_list() { printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2];
                                                     else printf "%.3f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }

echo "== a 60-second clip, $rounds round(s) on core $core"
declare -A times
for ((round = 0; round < rounds; round++)); do
  for entry in "${cases[@]}"; do
    name=${entry%%|*}
    read -ra args <<<"${entry#*|}"
    [ -n "${entry#*|}" ] && args+=("${clip[@]}")
    times[$name]+="$(seconds "${args[@]}") "
  done
done

# the simulator's pictures of the clip's frames, for the PSNR (frames 600 to 4199)
mkdir pictures
args=()
for ((i = 600; i < 4200; i++)); do args+=(--png "$i:pictures/$(printf %04d $((i - 600))).png"); done
"$sim" "${run[@]}" "${args[@]}" >/dev/null || { echo "the pictures failed"; exit 1; }
mkdir gif
for ((k = 0; k < 3000; k++)); do ln "pictures/$(printf %04d $((k * 6 / 5))).png" "gif/$(printf %04d $k).png"; done
# lowest FILE RATE SCALE FOLDER: the lowest PSNR of a frame, "exact" when every frame is
lowest() {
  ffmpeg -nostdin -v error -i "$1" -framerate "$2" -i "$4/%04d.png" -lavfi \
    "[0:v]settb=1/$2,setpts=N,format=gbrp[a];[1:v]scale=iw*$3:ih*$3:flags=neighbor,settb=1/$2,setpts=N,format=gbrp[b];[a][b]psnr=stats_file=psnr.txt" \
    -f null - || { echo "?"; return; }
  sed 's/.*psnr_avg:\([^ ]*\).*/\1/' psnr.txt | sort -g | head -n1 | sed 's/^inf$/exact/; s/^\([0-9.]*\)$/\1 dB/'
}

printf '%-10s %10s %8s %10s %12s\n' format median ratio size "lowest PSNR"
for entry in "${cases[@]}"; do
  name=${entry%%|*}
  read -ra values <<<"${times[$name]}"
  median=$(median_list "${values[@]}")
  if [ "$name" = "run alone" ]; then
    printf '%-10s %9.2fs\n' "$name" "$median"
    continue
  fi
  file=$(sed 's/.*--video \([^ ]*\).*/\1/' <<<"$entry")
  scale=1
  [[ $name == *x2 ]] && scale=2
  rate=60 folder=pictures
  [[ $file == *.gif ]] && rate=50 folder=gif
  printf '%-10s %9.2fs %7.1fx %9dK %12s\n' "$name" "$median" "$(awk -v m="$median" 'BEGIN { print 60 / m }')" \
    $(($(stat -c %s "$file") / 1024)) "$(lowest "$file" $rate $scale $folder)"
done
