#!/usr/bin/env bash
# The main job: installs what is needed, builds the reader (packed for publications), its front
# program and folivra-pack (not the tests), packs the sample publication and opens it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build

"$root/scripts/install-deps.sh"
# The same configuration as the test command's normal build, so the two share one build folder.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j"$(nproc)" --target folivra-packed-reader folivra-flash-player folivra-front folivra-pack

publication=$build/Folivra-Guide
"$build/tools/folivra-pack" pack "$root/samples/guide" -o "$publication"
"$build/tools/folivra-pack" list "$publication"

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: the publication is at $publication; run it on a desktop to read it."
  exit 0
fi
exec "$publication"
