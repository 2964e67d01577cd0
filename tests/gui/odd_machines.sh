#!/usr/bin/env bash
# The reader on an odd machine says what to do in one sentence on standard error and ends with
# status 1: started as root with the web engine's sandbox on, without a display, with a display
# that cannot be reached, and with a library of Qt's window system plug-in missing.
# Usage: odd_machines.sh FOLIVRA_READER
set -uo pipefail
READER=$1
SCRATCH=$(mktemp -d)
trap 'rm -rf "$SCRATCH"' EXIT
fail() {
    echo "FAIL: $*" >&2
    exit 1
}

# expect NAME SENTENCE COMMAND...: status 1 and exactly the one line on standard error.
expect() {
    local name=$1 sentence=$2
    shift 2
    local status=0
    timeout 60 "$@" >"$SCRATCH/out" 2>"$SCRATCH/err" || status=$?
    [ "$status" -eq 1 ] || fail "$name: status $status: $(cat "$SCRATCH/err")"
    [ "$(wc -l <"$SCRATCH/err")" -eq 1 ] || fail "$name: more than one line: $(cat "$SCRATCH/err")"
    grep -qF "$sentence" "$SCRATCH/err" || fail "$name: $(cat "$SCRATCH/err")"
    [ ! -s "$SCRATCH/out" ] || fail "$name: wrote to standard output"
}

export XDG_RUNTIME_DIR=$SCRATCH FOLIVRA_REGISTRY=$SCRATCH/registry.sqlite3

# Root: the test runs as root in CI; elsewhere a user namespace makes this user root.
as_root=()
if [ "$(id -u)" -ne 0 ]; then
    unshare -r true 2>/dev/null || { echo "SKIP: cannot run as root here"; exit 77; }
    as_root=(unshare -r)
fi
expect "root" "run the reader as an ordinary user" \
    env -u QTWEBENGINE_DISABLE_SANDBOX -u QTWEBENGINE_CHROMIUM_FLAGS "${as_root[@]}" "$READER"

for platform in "" xcb wayland; do
    expect "no display, platform '$platform'" "there is no display to show the window on" \
        env -u DISPLAY -u WAYLAND_DISPLAY QTWEBENGINE_DISABLE_SANDBOX=1 \
        QT_QPA_PLATFORM="$platform" "$READER"
done
expect "a Wayland session without XWayland" "runs no X server for X11 programs (XWayland)" \
    env -u DISPLAY WAYLAND_DISPLAY=wayland-4711 QTWEBENGINE_DISABLE_SANDBOX=1 QT_QPA_PLATFORM= \
    "$READER"
# A display named but not reached, or a library of the window system's plug-in that does not
# load: the plug-in's own reason.
expect "a display that cannot be reached" \
    "Qt's window system plug-in cannot start: could not connect to display :4711." \
    env -u WAYLAND_DISPLAY DISPLAY=:4711 QTWEBENGINE_DISABLE_SANDBOX=1 QT_QPA_PLATFORM= "$READER"
: >"$SCRATCH/empty"
icccm=$(realpath /usr/lib/x86_64-linux-gnu/libxcb-icccm.so.4)
in_namespace=(unshare --mount)
[ "$(id -u)" -eq 0 ] || in_namespace=(unshare --map-root-user --mount)
expect "a library of the plug-in missing" \
    "libxcb-icccm.so.4: file too short." \
    env -u WAYLAND_DISPLAY DISPLAY=:4711 QTWEBENGINE_DISABLE_SANDBOX=1 QT_QPA_PLATFORM= \
    "${in_namespace[@]}" bash -c 'mount --bind "$1" "$2" && exec "$3"' _ "$SCRATCH/empty" "$icccm" \
    "$READER"
echo PASS
