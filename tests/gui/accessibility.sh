#!/usr/bin/env bash
# The sample guide as a screen reader sees it, under a private session bus with the desktop's
# accessibility bus and accessibility switched on: the reader's controls by name and the page's
# content, read from outside the process (accessibility_tree.py); then the same with SECURITYCUT.
# Usage: accessibility.sh FOLIVRA_PACK FOLIVRA_READER SAMPLE_DIR   (under an X server)
set -euo pipefail
HERE=$(cd "$(dirname "$0")" && pwd)
if [ -z "${FOLIVRA_PRIVATE_BUS:-}" ]; then
    exec env FOLIVRA_PRIVATE_BUS=1 dbus-run-session -- bash "$0" "$@"
fi
PACK=$1
READER=$2
SAMPLE=$3
# The system's Python, which holds the accessibility bindings.
PYTHON=${FOLIVRA_PYTHON:-/usr/bin/python3}
source "$HERE/../support/scratch.sh"
source "$HERE/../support/wait_for.sh"
export XDG_RUNTIME_DIR=$SCRATCH/runtime FOLIVRA_REGISTRY=$SCRATCH/registry.sqlite3
mkdir -m 700 "$XDG_RUNTIME_DIR"
unset QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY QT_LINUX_ACCESSIBILITY_ALWAYS_ON

# The accessibility bus, and accessibility switched on as a screen reader switches it on.
/usr/libexec/at-spi-bus-launcher --launch-immediately &
pids+=($!)
status_set() {
    dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus \
        org.freedesktop.DBus.Properties.Set string:org.a11y.Status "string:$1" \
        variant:boolean:true >/dev/null 2>&1
}
wait_for 30 status_set IsEnabled || fail "no accessibility bus"
status_set ScreenReaderEnabled || fail "accessibility could not be switched on"

# check NAME SETTINGS_EDIT: packs the sample with the edit applied and reads its tree.
check() {
    local name=$1 edit=$2
    cp -r "$SAMPLE" "$SCRATCH/$name"
    sed -i "$edit" "$SCRATCH/$name/folivra.settings"
    "$PACK" pack "$SCRATCH/$name" -o "$SCRATCH/$name.pub" --reader "$READER" >/dev/null
    "$SCRATCH/$name.pub" &
    local reader=$!
    pids+=("$reader")
    "$PYTHON" "$HERE/accessibility_tree.py" "$reader" || fail "$name: the tree is not as expected"
    pkill -P "$reader" 2>/dev/null || true
    kill "$reader" 2>/dev/null || true
    wait "$reader" 2>/dev/null || true
}
check plain 's/^SECURITYCUT=.*/SECURITYCUT=false/'
check protected 's/^SECURITYCUT=.*/SECURITYCUT=true/'
echo PASS
