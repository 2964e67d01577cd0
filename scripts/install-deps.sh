#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Folivra needs.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  ca-certificates  # npm fetches the Flash player over HTTPS when the build is configured
  libgtest-dev libgmock-dev libbenchmark-dev libsqlite3-dev libzip-dev nlohmann-json3-dev
  libzstd-dev nettle-dev  # the static front program's zstd; SHA-256 for the runtime and the search index
  libxml2-dev  # search: page text
  qt6-base-dev qt6-qpa-plugins qt6-webengine-dev qt6-pdf-dev qt6-svg-dev libqt6svg6-dev libqt6opengl6-dev libgl-dev
  fonts-dejavu-core libgl1-mesa-dri
  xvfb xauth x11-utils xdotool imagemagick procps
  at-spi2-core python3-pyatspi dbus  # the screen reader's view in tests: the accessibility bus
  man-db python3 dpkg-dev file
  python3.11-doc  # a real documentation site with a contents page, for the contents pane's test
)

# Installs those of the named packages that are missing: install_missing [apt options --] packages…
install_missing() {
  local options=()
  if [[ " $* " == *" -- "* ]]; then
    while [ "$1" != "--" ]; do options+=("$1"); shift; done
    shift
  fi
  local missing=()
  for package in "$@"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" \
      || missing+=("$package")
  done
  ((${#missing[@]})) || return 0
  local sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update
  $sudo apt-get install -y "${options[@]}" "${missing[@]}"
}

# npm's own client fetches the Flash player (cmake/flash_player.cmake). Debian's npm comes only
# where there is no npm yet: a machine with Node.js and npm from elsewhere keeps its own.
command -v npm >/dev/null 2>&1 || packages+=(npm)

# With recommended packages: the web engine wants Mesa's software GL drivers under Xvfb.
install_missing "${packages[@]}"

# The Windows build: the MinGW-w64 cross compiler and Wine, which runs its tests. Without
# recommended packages, which would bring Wine's 32-bit half, fonts and desktop integration.
install_missing --no-install-recommends -- g++-mingw-w64-x86-64-posix wine wine64
