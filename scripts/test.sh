#!/usr/bin/env bash
# Every test: installs what is needed, builds twice (normally, and with AddressSanitizer and
# UndefinedBehaviorSanitizer) and runs the tests of both builds. GUI tests run under Xvfb.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)

"$root/scripts/install-deps.sh"

# The web engine refuses to start its sandbox as root; tests (only) run it without one.
if [ "$(id -u)" -eq 0 ]; then
  export QTWEBENGINE_DISABLE_SANDBOX=1
fi

echo "== normal build"
"$root/scripts/build.sh" "$root/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
# Window tests (gui.*) drive real windows from outside under a loaded machine: a failed one runs
# once more (tests/gui/run_under_xvfb.sh), and one that fails twice fails the run. Every other
# test runs once. One ctest run, so one summary line; the second runs are listed after it.
reruns="$root/build/gui-reruns.txt"
rm -f "$reruns"
status=0
FOLIVRA_GUI_ATTEMPTS=2 FOLIVRA_GUI_RERUNS="$reruns" \
  xvfb-run -a ctest --test-dir "$root/build" --output-on-failure -j2 || status=$?
if [ -s "$reruns" ]; then
  echo "Window tests run a second time:"
  cat "$reruns"
fi
[ "$status" -eq 0 ] || exit "$status"

echo "== AddressSanitizer and UndefinedBehaviorSanitizer build"
"$root/scripts/build.sh" "$root/build-asan" -DCMAKE_BUILD_TYPE=Debug -DFOLIVRA_SANITIZE=ON \
  -DFOLIVRA_BUILD_QT=OFF -DFOLIVRA_BUILD_BENCH=OFF
# The first report of either sanitizer ends the program, so a finding fails its test.
ASAN_OPTIONS=detect_leaks=1:halt_on_error=1:abort_on_error=1 \
  UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1:abort_on_error=1 \
  ctest --test-dir "$root/build-asan" --output-on-failure -j2
