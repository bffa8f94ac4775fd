# Sourced by the setup scripts and the checks: the Debian packages each use, installing the missing ones
# (the setup scripts), and requiring them (the checks, which install nothing).
# Usage: . scripts/packages.sh; packages_install_missing PACKAGE...; packages_update (after adding an
#        architecture); packages_require WHAT SETUP PACKAGE... || exit 1

# What building and playing the game need, and nothing more (scripts/setup-play.sh): the compiler and CMake,
# the game's libraries and its font, and FFmpeg's libraries, with which the simulator makes clips.
packages_for_playing=(
  build-essential cmake pkg-config
  libsdl2-dev libx11-dev libfontconfig-dev libfreetype-dev libstb-dev
  libavcodec-dev libavformat-dev libavutil-dev libswscale-dev
  fonts-ipafont-gothic
)

# What the tests, the package check, the fuzz targets and the soak use besides (scripts/setup.sh); one group
# per line, a package on the line of what needs it.
packages_for_tests=(
  libgtest-dev libbenchmark-dev libpng-dev libxtst-dev libxdamage-dev
  xvfb xauth xdotool openbox wmctrl imagemagick x11-utils python3 ffmpeg
  dpkg-dev lintian desktop-file-utils appstream groff man-db
  clang libclang-rt-14-dev time
)

# What the Windows build and its check under Wine use (scripts/setup-windows.sh); wine32 is the i386
# architecture's.
packages_for_windows=(
  g++-mingw-w64-i686 cmake libstb-dev
  wine wine32:i386
  xvfb openbox xdotool wmctrl imagemagick x11-utils
  fonts-ipafont-gothic locales unzip
)

# What the browser build adds to the playing packages (scripts/build-web.sh): Emscripten, and acorn for its
# optimiser.
packages_for_web=(emscripten node-acorn)

# What the browser check adds (scripts/setup-web.sh): Debian's Chromium and a static server; Node.js and npm
# for the driver come with them unless the machine has its own.
packages_for_browser_check=(chromium python3)

packages_sudo=""
[ "$(id -u)" -eq 0 ] || packages_sudo="sudo"
packages_updated=0

# Several people may install at once on one machine: wait for the lock instead of failing on it.
packages_apt_get() {
  $packages_sudo env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=900 "$@"
}

packages_update() {
  packages_apt_get update -qq
  packages_updated=1
}

# packages_missing PACKAGE...: those of the packages that are not installed, one a line.
packages_missing() {
  local package
  for package; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || echo "$package"
  done
}

packages_install_missing() {
  local missing
  mapfile -t missing < <(packages_missing "$@")
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  [ $packages_updated -eq 1 ] || packages_update
  packages_apt_get install -y -qq --no-install-recommends "${missing[@]}"
}

# packages_require WHAT SETUP PACKAGE...: true when every package is installed; else says which are missing
# for WHAT and that the setup script SETUP installs them.
packages_require() {
  local what=$1 setup=$2 missing
  shift 2
  mapfile -t missing < <(packages_missing "$@")
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "FAIL: $what needs ${missing[*]}, which $setup installs"
  return 1
}
