# Sourced by the setup scripts: installs the Debian packages of a list that are not installed yet.
# Usage: . scripts/packages.sh; packages_install_missing PACKAGE...; packages_update (after adding an architecture)

# What building and playing the game need, and nothing more (scripts/setup-play.sh): the compiler and CMake,
# the game's libraries and its font, and FFmpeg's libraries, with which the simulator makes clips.
# scripts/setup.sh adds what the tests and package checks use.
packages_for_playing=(
  build-essential cmake pkg-config
  libsdl2-dev libx11-dev libfontconfig-dev libfreetype-dev libstb-dev
  libavcodec-dev libavformat-dev libavutil-dev libswscale-dev
  fonts-ipafont-gothic
)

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

packages_install_missing() {
  local missing=() package
  for package; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed' || missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  [ $packages_updated -eq 1 ] || packages_update
  packages_apt_get install -y -qq --no-install-recommends "${missing[@]}"
}
