#!/usr/bin/env bash
# Fails when an #include crosses a layer, or when a system #if appears outside platform/win32.h.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
status=0

# allowed FOLDER PATTERN: every quoted include in FOLDER must match PATTERN.
allowed() {
  local folder=$1 pattern=$2
  while IFS= read -r line; do
    echo "layering: $line"
    status=1
  done < <(grep -rnE '^\s*#\s*include\s*"' "$folder" --include='*.cpp' --include='*.h' |
           grep -vE "#\s*include\s*\"($pattern)\"")
}
allowed game     'game/[a-z_]+\.h|[a-z_]+\.h|applib/applib\.h|platform/win32\.h'
allowed applib   'applib/[a-z_]+\.h|[a-z_]+\.h|game/game\.h|platform/win32\.h'
allowed platform/core     '[a-z_]+\.h|\.\./[a-z_0-9]+\.h|platform/[a-z_0-9/]+\.h'
allowed platform/headless '[a-z_]+\.h|\.\./[a-z_0-9/]+\.h|platform/(win32|backend|core/[a-z_]+|headless/[a-z_]+)\.h'
allowed platform/sdl2     '[a-z_]+\.h|\.\./[a-z_0-9/]+\.h|platform/(win32|backend|core/[a-z_]+|sdl2/[a-z_]+)\.h'

# System headers: game/ and applib/ see only the C library's basics; only sdl2/ sees SDL.
while IFS= read -r line; do
  echo "layering: $line"; status=1
done < <(grep -rnE '^\s*#\s*include\s*<' game applib --include='*.cpp' --include='*.h' |
         grep -vE '<(math|time|stdint|stddef|stdio|string|stdlib|limits)\.h>')
while IFS= read -r line; do
  echo "layering: SDL outside platform/sdl2: $line"; status=1
done < <(grep -rnE '^\s*#\s*include\s*[<"]SDL' --include='*.cpp' --include='*.h' . | grep -v '^./platform/sdl2/' |
         grep -v '^./build')

# The one system #if of the tree.
while IFS= read -r line; do
  echo "layering: system #if outside platform/win32.h: $line"; status=1
done < <(grep -rnE '^\s*#\s*(if|ifdef|ifndef|elif).*(_WIN32|__linux__|__unix__|__APPLE__|WIN32)' \
           --include='*.cpp' --include='*.h' . | grep -v '^./platform/win32.h:' | grep -v '^./build')

[ $status -eq 0 ] && echo "layering: clean"
exit $status
