#!/usr/bin/env bash
# The Windows build of the core: cross-compiles src/container, src/protocol, src/settings and
# src/reader with their unit tests for 64-bit Windows (MinGW-w64) and runs the tests under Wine,
# headless, in a Wine prefix of the build folder's own. scripts/test-windows.sh [BUILD_DIR]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$root/build-windows}

"$root/scripts/install-deps.sh"

# Tests start one Windows program each: one Wine server for all of them saves its start-up
# every time. It belongs to this build's prefix only and ends with this script.
export WINEPREFIX=$build/wine-prefix WINEDEBUG=-all
mkdir -p "$WINEPREFIX"
wineserver -p </dev/null >/dev/null 2>&1 || true  # one may already serve this prefix
trap 'wineserver -k 2>/dev/null || true' EXIT
# Wine's own services start with the first program and live as long as the server. Started here,
# they hold none of the pipes through which the build and ctest read a test program's output,
# which would otherwise wait for them to the end of their time-outs.
wine cmd /c exit </dev/null >/dev/null 2>&1 || true

echo "== Windows build (MinGW-w64), tests under Wine"
"$root/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake"
ctest --test-dir "$build" --output-on-failure -j"$(nproc)"
