#!/usr/bin/env bash
# Fails when an #include crosses a layer, or when a system #if appears outside platform/win32.h.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
status=0

# The C library's basics, and the C library with the POSIX headers the subset and its backends use.
C_BASICS='<(math|time|stdint|stddef|stdio|string|stdlib|limits)\.h>'
C_LIBRARY='<(assert|ctype|errno|limits|math|stdarg|stddef|stdint|stdio|stdlib|string|time)\.h>'
POSIX='<(dirent|fcntl|iconv|poll|pwd|sched|signal|strings|unistd|sys/(file|mman|prctl|socket|stat|types|un))\.h>'
# The single-instance listener's thread, and the counters it shares.
THREADS='<pthread\.h>|<atomic>'
SYSTEM="$C_LIBRARY|$POSIX|$THREADS"
# What every backend may use besides its own headers and system headers.
BACKEND='"platform/(core/[a-z_]+|backend|win32)\.h"'

# allowed FOLDER DEPTH PATTERN: every #include in FOLDER (to DEPTH levels) names exactly what PATTERN allows:
# "root/relative.h", <system.h>, or a header macro.
allowed() {
  local folder=$1 depth=$2 pattern=$3
  [ -d "$folder" ] || return 0
  while IFS= read -r line; do
    echo "layering: $line"
    status=1
  done < <(find "$folder" -maxdepth "$depth" \( -name '*.cpp' -o -name '*.h' \) -print0 |
           xargs -0 grep -nE '^\s*#\s*include' /dev/null |
           grep -vE "#\s*include\s*($pattern)\s*(//.*)?$")
}
allowed game              1 '"game/[a-z_]+\.h"|"applib/applib\.h"|"platform/win32\.h"|'"$C_BASICS"
# The replay reader in applib names why a file cannot be read.
allowed applib            1 '"applib/[a-z_]+\.h"|"game/game\.h"|"platform/win32\.h"|<errno\.h>|'"$C_BASICS"
allowed platform          1 '"platform/win32\.h"|<(windows|winnls32|mmsystem|stddef|stdint)\.h>'
# The core never includes a backend's header: the link picks the backend.
allowed platform/core     1 '"platform/(core/[a-z_]+|backend|win32)\.h"|'"$SYSTEM"'|<fontconfig/fontconfig\.h>|<ft2build\.h>|FT_[A-Z_]+_H'
allowed platform/headless 1 '"platform/headless/[a-z_]+\.h"|'"$BACKEND|$C_LIBRARY|<atomic>"
allowed platform/sdl2     1 '"platform/sdl2/[a-z_]+\.h"|'"$BACKEND|$SYSTEM"'|<SDL[a-z_]*\.h>|<X11/(Xlib|Xatom)\.h>'
allowed platform/web      1 '"platform/web/[a-z_]+\.h"|'"$BACKEND|$C_LIBRARY"'|<emscripten(/[a-z_]+)?\.h>'

# Only sdl2/ sees SDL, anywhere in the tree.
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
