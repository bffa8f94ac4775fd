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
# What every backend may use besides its own headers and system headers: the core, the two seams it
# implements (the display's and the clock's), the Win32 names and the icon the build draws for its window.
BACKEND='"platform/(core/[a-z_]+|backend|clock|win32|key_list|window_icon)\.h"'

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
# The floor under everything but the game: plain helpers with the C and C++ libraries, POSIX's file calls
# for the standard streams and for outputs written through folder descriptors, and the x86 vector
# instructions for the sharp scaler's rows.
CXX_LIBRARY='<[a-z_]+>'
allowed base              1 '"base/[a-z_]+\.h"|'"$C_LIBRARY|$CXX_LIBRARY"'|<(fcntl|unistd|sys/stat|immintrin)\.h>'
allowed game              1 '"game/[a-z_]+\.h"|"applib/applib\.h"|"platform/win32\.h"|'"$C_BASICS"
# The replay reader in applib names why a file cannot be read.
# The state hash and the replays' rules read the game state's one list.
# The floor is applib's too, on every build: its escaper and whole numbers for the replay reader's messages
# and lines (plain buffers, no heap), the option table, the picture of the frame on a larger client area as
# the SDL2 backend has it, and which instruction sets the processor runs for the pixel rows.
# The controls read keys by the names of the key list, which stands beside the Win32 names it uses, and
# format the problems they find.
allowed applib            1 '"applib/[a-z_]+\.h"|"game/(game|state_list)\.h"|"base/[a-z_]+\.h"|"platform/(win32|key_list)\.h"|<(errno|stdarg)\.h>|'"$C_BASICS"
allowed platform          1 '"platform/win32\.h"|<(windows|winnls32|mmsystem|xinput|shellapi|stddef|stdint)\.h>'
# The core never includes a backend's header: the link picks the backend.
allowed platform/core     1 '"platform/(core/[a-z_]+|backend|clock|win32|key_list)\.h"|"base/[a-z_]+\.h"|'"$SYSTEM"'|<fontconfig/fontconfig\.h>|<ft2build\.h>|FT_[A-Z_]+_H'
allowed platform/headless 1 '"platform/headless/[a-z_]+\.h"|'"$BACKEND|$C_LIBRARY|<atomic>"
# The SDL2 backend reads the options it uses (--scale, --integer-scale) from the floor's record.
allowed platform/sdl2     1 '"platform/sdl2/[a-z0-9_]+\.h"|"base/[a-z_]+\.h"|'"$BACKEND|$SYSTEM"'|<SDL[a-z_]*\.h>|<X11/(Xlib|Xatom|Xutil)\.h>'
allowed platform/web      1 '"platform/web/[a-z_]+\.h"|'"$BACKEND|$C_LIBRARY"'|<emscripten(/[a-z_]+)?\.h>'
# The clock of the backends on real time: POSIX's, behind the clock seam alone.
allowed platform/posix    1 '"platform/clock\.h"|'"$C_LIBRARY|$POSIX"

# Programs around the game see it through the game's and the application library's headers and the Win32
# names, never the subset's core (on Windows there is none), and what the tools share.
PROJECT_UP='"(game|applib)/[a-z_]+\.h"|"platform/win32\.h"|"(base|tools/common)/[a-z_]+\.h"'
# What the tools share: each system's file calls (and the kinds of file system a destination may be on), stb
# for the PNG encoding.
allowed tools/common      1 '"(base|tools/common)/[a-z_]+\.h"|'"$C_LIBRARY|$CXX_LIBRARY|$POSIX"'|<sys/(resource|statfs)\.h>|<linux/magic\.h>|<(windows|io)\.h>|<stb_image_write\.h>'
# The clip writer encodes with FFmpeg's libraries, loaded when a clip is asked for, and shows its progress
# only on a terminal.
allowed tools/sim         1 '"tools/sim/[a-z_]+\.h"|'"$PROJECT_UP|$C_LIBRARY|$CXX_LIBRARY"'|<(unistd|dlfcn)\.h>|<lib(avcodec|avformat|avutil|swscale)/[a-z]+\.h>'
allowed tools/icon        1 '"tools/icon/[a-z_]+\.h"|'"$PROJECT_UP|$C_LIBRARY|$CXX_LIBRARY"
# The glyph baker runs this system's text code itself: the core's text headers too.
allowed tools/glyphs      1 '"tools/glyphs/[a-z_]+\.h"|'"$PROJECT_UP"'|"platform/core/(text_glyphs|codepage|font_faces)\.h"|'"$C_LIBRARY|$CXX_LIBRARY"
# Benchmarks: the game's layers, the simulator's shared parts, the system's calls they time.
# The present's benchmark drives the window backend's fullscreen through its test controls and times the
# sharp scaler alone.
allowed bench             1 '"bench/[a-z_]+\.h"|'"$PROJECT_UP"'|"tools/sim/[a-z_]+\.h"|"platform/[a-z0-9]+/test_controls\.h"|<benchmark/benchmark\.h>|'"$C_LIBRARY|$CXX_LIBRARY|$POSIX"
# Fuzz targets: the same, and the core's single-instance requests they feed.
allowed fuzz              1 '"fuzz/[a-z_]+\.h"|'"$PROJECT_UP"'|"tools/sim/[a-z_]+\.h"|"platform/core/instance\.h"|'"$C_LIBRARY|$CXX_LIBRARY"
# Tests may reach anything of the project, their own fixtures and the system's headers; a backend's own
# library only through that backend's test controls (checked below with the rest of the tree).
allowed tests             1 '"(base|game|applib|platform(/[a-z0-9]+)?|tools/[a-z]+|fuzz)/[a-z0-9_]+\.h"|"test_[a-z_]+\.h"|<[A-Za-z0-9_/+.]+>'

# only_in FOLDER LIBRARY PATTERN: a backend's own library, whose headers PATTERN matches, is included in
# FOLDER alone, anywhere in the tree.
only_in() {
  local folder=$1 library=$2 pattern=$3
  while IFS= read -r line; do
    echo "layering: $library outside $folder: $line"; status=1
  done < <(grep -rnE "^\s*#\s*include\s*$pattern" --include='*.cpp' --include='*.h' . | grep -v "^./$folder/" |
           grep -v '^./build')
}
only_in platform/sdl2 SDL '[<"]SDL'
only_in platform/web Emscripten '<emscripten'

# The one system #if of the tree.
while IFS= read -r line; do
  echo "layering: system #if outside platform/win32.h: $line"; status=1
done < <(grep -rnE '^\s*#\s*(if|ifdef|ifndef|elif).*(_WIN32|__linux__|__unix__|__APPLE__|WIN32)' \
           --include='*.cpp' --include='*.h' . | grep -v '^./platform/win32.h:' | grep -v '^./build')

[ $status -eq 0 ] && echo "layering: clean"
exit $status
