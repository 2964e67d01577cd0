#!/usr/bin/env bash
# Configures and builds Folivra into a build folder: scripts/build.sh [BUILD_DIR] [cmake options…]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build}
shift || true
cmake -S "$root" -B "$build" -G Ninja "$@"
cmake --build "$build" -j"$(nproc)"
