#!/usr/bin/env bash
# The simulator under address-space limits (ulimit -v) from 16 MB to 64 MB: every run either completes
# with the outputs of an unlimited run or ends with status 1 saying "out of memory", never by a signal, and
# leaves no temporary and no output behind. Coarse steps over the whole span, fine ones where the run
# starts to fit.
# Usage: sim_memory.sh BUILD_DIR SOURCE_DIR
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/e2e.sh" "$@"
sim=$build/tools/sim/vekmora-sim
e2e_needs "$sim"
cd "$work" || exit 1

printf '0 S\n300 RS\n900 DS\n1500 LUS\n' >tour.keys
arguments=(--frames 3000 --keys ../tour.keys --dump d.json --png 0:first.png --png 2999:last.png)
mkdir reference && (cd reference && "$sim" "${arguments[@]}") || fail "the unlimited run failed"

completed=0
refused=0
lowest=
# run KB: the run under a limit of KB kilobytes, judged
run() {
  local kb=$1
  rm -rf limited && mkdir limited && cd limited || exit 1
  bash -c 'ulimit -v "$1" && shift && exec "$@"' limit "$kb" "$sim" "${arguments[@]}" >out 2>err
  local status=$?
  local said
  said=$(tr '\n' '|' <err)
  local left
  left=$(find . -name '.*' ! -name . | tr '\n' ' ')
  [ -z "$left" ] || fail "$kb KB: status $status left $left"
  case $status in
  0)
    completed=$((completed + 1))
    [ -n "$lowest" ] || lowest=$kb
    for file in d.json first.png last.png; do
      cmp -s "$file" "../reference/$file" || fail "$kb KB: $file differs from the unlimited run's"
    done
    ;;
  1)
    refused=$((refused + 1))
    [[ $said == *"out of memory"* ]] || fail "$kb KB: status 1 without \"out of memory\": ${said:0:300}"
    for file in d.json first.png last.png; do
      [ ! -e "$file" ] || fail "$kb KB: $file left behind by a failed run"
    done
    ;;
  *)
    fail "$kb KB: status $status: ${said:0:300}"
    ;;
  esac
  cd ..
}

echo "== 16 MB to 64 MB in 1 MB steps"
for ((kb = 16384; kb <= 65536; kb += 1024)); do
  run "$kb"
done
echo "completed $completed, out of memory $refused; the first to complete at $lowest KB"
[ -n "$lowest" ] || fail "no run completed, even with 64 MB"
[ "$refused" -gt 0 ] || fail "every run completed: 16 MB no longer runs short, and nothing failing was tried"

echo "== 50 KB steps up to where the run starts to fit"
if [ -n "$lowest" ]; then
  start=$((lowest - 3072 < 16384 ? 16384 : lowest - 3072))
  for ((kb = start; kb <= lowest; kb += 50)); do
    run "$kb"
  done
fi
echo "completed $completed, out of memory $refused"

report_failures "simulator memory"
