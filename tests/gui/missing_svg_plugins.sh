#!/usr/bin/env bash
# A system with Qt's SVG library but without its SVG image and icon plug-ins (Debian 13 ships them
# apart): a small publication whose toolbar icons and banner are SVG pictures opens its start
# page with no error box, and looks as it does with the plug-ins.
# Usage: missing_svg_plugins.sh FOLIVRA_PACK SAMPLE_FOLDER   (under an X server; hides the
# plug-ins by re-running itself in a mount namespace)
set -euo pipefail
source "$(dirname "$0")/../support/wait_for.sh"
PACK=$1
SAMPLE=$2

if [ -z "${FOLIVRA_SVG_HIDDEN:-}" ]; then
    options=(--mount)
    [ "$(id -u)" -eq 0 ] || options=(--map-root-user --mount)
    exec env FOLIVRA_SVG_HIDDEN=1 unshare "${options[@]}" bash "$0" "$@"
fi
source "$(dirname "$0")/../support/scratch.sh"
export XDG_RUNTIME_DIR=$SCRATCH/runtime FOLIVRA_REGISTRY=$SCRATCH/registry.sqlite3
mkdir -m 700 "$XDG_RUNTIME_DIR"
cp -r "$SAMPLE" "$SCRATCH/guide"
rm -f "$SCRATCH/guide/folivra.id"
sed -i 's/^ONSTARTLASTPAGE=.*/ONSTARTLASTPAGE=false/' "$SCRATCH/guide/folivra.settings"
"$PACK" pack "$SCRATCH/guide" -o "$SCRATCH/Guide" >/dev/null
title=$(sed -n 's/^TITLE=//p' "$SCRATCH/guide/folivra.settings")

# shot NAME: opens the guide, waits for its start page and takes a picture of its window.
shot() {
    "$SCRATCH/Guide" DEBUGMODE >"$SCRATCH/$1.out" 2>&1 &
    pids+=($!)
    loaded() { xdotool search --onlyvisible --name "^$title .*PaginaWeb: index.htm" >"$SCRATCH/window"; }
    wait_for 120 loaded || fail "$1: the start page did not open: $(cat "$SCRATCH/$1.out")"
    # Only the reader's window: no error box beside it.
    local windows
    windows=$(xdotool search --onlyvisible --pid "${pids[-1]}" 2>/dev/null | wc -l)
    [ "$windows" -le 1 ] || fail "$1: $windows windows, an error box among them"
    sleep 3  # the page settles
    import -window "$(head -n 1 "$SCRATCH/window")" "$SCRATCH/$1.png"
    kill "${pids[-1]}"
    wait "${pids[-1]}" 2>/dev/null || true
}

shot with
plugins=$(dirname "$(find /usr/lib -path '*/qt6/plugins/imageformats/libqsvg.so' | head -n 1)")/..
[ -f "$plugins/imageformats/libqsvg.so" ] || fail "no SVG plug-in to hide"
mount -t tmpfs tmpfs "$plugins/imageformats"
mount -t tmpfs tmpfs "$plugins/iconengines"
shot without
grep -q "Unsupported image format" "$SCRATCH/without.out" && fail "$(cat "$SCRATCH/without.out")"
# The same picture, icons and banner drawn by the SVG library itself.
differ=$(compare -metric AE -fuzz 10% "$SCRATCH/with.png" "$SCRATCH/without.png" null: 2>&1 || true)
[ "${differ%%.*}" -lt 2000 ] || fail "$differ pixels differ without the SVG plug-ins"
echo PASS
