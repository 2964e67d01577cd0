#!/usr/bin/env bash
# The main job: installs what is needed, builds everything, packs the sample publication with
# the reader in front and opens it.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build

"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$build" -DCMAKE_BUILD_TYPE=Release -DFOLIVRA_BUILD_BENCH=OFF

publication=$build/Folivra-Guide
"$build/tools/folivra-pack" pack "$root/samples/guide" -o "$publication"
"$build/tools/folivra-pack" list "$publication"

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: the publication is at $publication; run it on a desktop to read it."
  exit 0
fi
exec "$publication"
