#!/usr/bin/env bash
# Builds the Debian package folivra_<version>_<arch>.deb: scripts/build-deb.sh [BUILD_DIR]
# (default build-deb, a release build without tests; an existing build folder is reused).
# Everything is installed under /usr, so that folivra-pack finds /usr/bin/folivra-reader.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-deb}

"$root/scripts/install-deps.sh"
options=(-DCMAKE_INSTALL_PREFIX=/usr)
if [ ! -f "$build/CMakeCache.txt" ]; then
  options+=(-DCMAKE_BUILD_TYPE=Release -DFOLIVRA_BUILD_TESTS=OFF -DFOLIVRA_BUILD_BENCH=OFF)
fi
cmake -S "$root" -B "$build" -G Ninja "${options[@]}"
cmake --build "$build" -j"$(nproc)"
(cd "$build" && cpack -G DEB)
ls "$build"/folivra_*.deb
