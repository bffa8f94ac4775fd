#!/usr/bin/env bash
# Sourced by the project's scripts and end-to-end tests: the job count, the game's version and window title
# as the build gives them, finding a window by its title, and the failure list a check script keeps.
# Usage: . scripts/common.sh; check WHAT COMMAND...; fail WHAT; ...; report_failures "window"

# Builds use every processor, or as many jobs as VEKMORA_JOBS says on a machine others share.
jobs=${VEKMORA_JOBS:-$(nproc)}

# The version and the window title as CMakeLists.txt defines them for the program.
common_cmake=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)/CMakeLists.txt
VEKMORA_VERSION=$(sed -n 's/^project(vekmora VERSION \([0-9.]*\) .*/\1/p' "$common_cmake")
VEKMORA_TITLE=$(sed -n 's/^set(VEKMORA_TITLE "\(.*\)")$/\1/p' "$common_cmake")
VEKMORA_TITLE=${VEKMORA_TITLE//'${PROJECT_VERSION}'/$VEKMORA_VERSION}

# title_pattern TITLE: what xdotool search --name takes to find exactly that window title. It takes an
# extended regular expression, in which the title's dot and brackets would be patterns too.
title_pattern() { printf '^%s$' "$(sed 's/[][\\.*^$+?(){}|]/\\&/g' <<<"$1")"; }
# windows_titled TITLE [OPTION...]: the ids of the windows titled exactly TITLE, one a line; the options
# go to xdotool search (--onlyvisible, --pid PID).
windows_titled() {
  local name=$1
  shift
  xdotool search "$@" --name "$(title_pattern "$name")" 2>/dev/null
}

# wait_for SECONDS COMMAND...: retries the command every 0.1 s until it succeeds or time runs out.
wait_for() {
  local tries=$(($1 * 10))
  shift
  local i
  for ((i = 0; i < tries; i++)); do
    "$@" && return 0
    sleep 0.1
  done
  return 1
}
# process_ended PID: the process is gone.
process_ended() { ! kill -0 "$1" 2>/dev/null; }

failures=()
# fail WHAT: records a failed check and says so at once.
fail() {
  failures+=("$*")
  echo "FAIL: $*"
}
# check WHAT COMMAND...: runs the command; its failure is a failure of WHAT.
check() {
  local what=$1
  shift
  if "$@"; then
    echo "ok: $what"
  else
    fail "$what"
  fi
}
# report_failures NAME: lists the failures and returns 1 when there are any; else says every NAME check passed.
report_failures() {
  if [ ${#failures[@]} -gt 0 ]; then
    echo "  ${#failures[@]} failure(s):"
    printf '  - %s\n' "${failures[@]}"
    return 1
  fi
  echo "  all $1 checks passed"
}
