#!/usr/bin/env bash
# Installs every Debian package that building, running and testing Folivra needs.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config clang libclang-rt-14-dev
  ca-certificates  # the build downloads the Flash player over HTTPS
  libgtest-dev libgmock-dev libbenchmark-dev libsqlite3-dev libzip-dev
  qt6-base-dev qt6-qpa-plugins qt6-webengine-dev qt6-pdf-dev qt6-svg-dev libqt6svg6-dev libqt6opengl6-dev libgl-dev
  fonts-dejavu-core libgl1-mesa-dri
  xvfb xauth x11-utils xdotool imagemagick procps
)

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" \
    || missing+=("$package")
done
if ((${#missing[@]})); then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  export DEBIAN_FRONTEND=noninteractive
  $sudo apt-get update
  # With recommended packages: the web engine wants Mesa's software GL drivers under Xvfb.
  $sudo apt-get install -y "${missing[@]}"
fi
