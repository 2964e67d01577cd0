#!/usr/bin/env bash
# Publications where Qt is not installed: in a mount namespace that hides every Qt library, Qt's
# plug-ins, the web engine's helper process and its resources, a portable publication opens and
# shows its first page, goes on serving pages when it is moved and keeps its reading position; two
# started at once share one unpacking and hold that runtime while they run; a runtime file removed
# from the cache, or an unpacking killed half-way, is noticed and set right; a cache that is a
# link, full or noexec, makes the runtime go to a temporary folder that is removed afterwards. A
# small publication says what to install, with status 127 and no loader error; a portable one
# names a missing library of the desktop's base and its package.
# Usage: hidden_qt.sh FOLIVRA_PACK   (under an X server; hides Qt by re-running itself unshared)
set -euo pipefail
source "$(dirname "$0")/../support/wait_for.sh"
PACK=$1

if [ -z "${FOLIVRA_QT_HIDDEN:-}" ]; then
    # A user namespace makes the mounts possible for a normal user; root needs only its own
    # mount namespace.
    options=(--mount)
    [ "$(id -u)" -eq 0 ] || options=(--map-root-user --mount)
    exec env FOLIVRA_QT_HIDDEN=1 unshare "${options[@]}" bash "$0" "$@"
fi

source "$(dirname "$0")/../support/scratch.sh"

# The sample project with a start page in one colour that a screenshot can find.
"$PACK" new "$SCRATCH/book" >/dev/null
printf 'body { background: #3366cc !important; }\n' >>"$SCRATCH/book/styles/site.css"
"$PACK" pack "$SCRATCH/book" -o "$SCRATCH/Portable Book" --portable >/dev/null
"$PACK" pack "$SCRATCH/book" -o "$SCRATCH/small-book" >/dev/null

# Hide Qt: its library files (an empty file over each), its folders, the helper and resources.
mount --make-rprivate /
: >"$SCRATCH/empty"
for library in /usr/lib/x86_64-linux-gnu/libQt6*; do
    [ -f "$library" ] && [ ! -L "$library" ] && mount --bind "$SCRATCH/empty" "$library"
done
for folder in /usr/lib/x86_64-linux-gnu/qt6 /usr/lib/qt6 /usr/share/qt6; do
    [ -d "$folder" ] && mount -t tmpfs tmpfs "$folder"
done
[ ! -s /usr/lib/x86_64-linux-gnu/libQt6Core.so.6 ] || fail "Qt is not hidden"
# And what some default desktops lack (docs/platform.md, "Where the base comes from"), which the
# runtime carries: the xcb utility libraries, libOpenGL and the X keyboard data.
for library in libxcb-icccm.so.4 libxcb-image.so.0 libxcb-keysyms.so.1 libxcb-render-util.so.0 \
    libxcb-xkb.so.1 libxcb-randr.so.0 libOpenGL.so.0; do
    mount --bind "$SCRATCH/empty" "$(realpath "/usr/lib/x86_64-linux-gnu/$library")"
done
mount -t tmpfs tmpfs /usr/share/X11/xkb

export XDG_RUNTIME_DIR=$SCRATCH/runtime FOLIVRA_REGISTRY=$SCRATCH/registry.sqlite3
export XDG_CACHE_HOME=$SCRATCH/cache TMPDIR=$SCRATCH/tmp
mkdir -m 700 "$XDG_RUNTIME_DIR" "$TMPDIR"

# The small publication says what to install, and nothing else reaches the terminal.
status=0
"$SCRATCH/small-book" >"$SCRATCH/small.out" 2>&1 || status=$?
[ "$status" -eq 127 ] || fail "the small publication ended with $status: $(cat "$SCRATCH/small.out")"
grep -q "sudo apt-get install libqt6webenginewidgets6" "$SCRATCH/small.out" ||
    fail "the small publication does not say what to install: $(cat "$SCRATCH/small.out")"
! grep -q "error while loading shared libraries" "$SCRATCH/small.out" ||
    fail "the loader's message reached the terminal"

# captioned PATTERN [COUNT]: at least COUNT windows (1) whose caption matches the pattern. Started
# with DEBUGMODE, the reader adds the page on screen to its caption once a page has loaded.
captioned() {
    [ "$(xdotool search --onlyvisible --name "$1" 2>/dev/null | wc -l)" -ge "${2:-1}" ]
}
runtimes() { find "$XDG_CACHE_HOME/folivra" -mindepth 1 -maxdepth 1 -type d -name '[!.]*' 2>/dev/null; }

# start NAME: starts the portable publication, its caption showing the page on screen.
start() {
    "$SCRATCH/Portable Book" DEBUGMODE >"$SCRATCH/$1.out" 2>&1 &
    pids+=($!)
}
# shows NAME [COUNT]: COUNT readers (1) have loaded their first page, and the screen shows its
# colour.
blue_pixels() {
    import -window root "$SCRATCH/screen.png"
    convert "$SCRATCH/screen.png" -fill black +opaque '#3366cc' -fill white -opaque '#3366cc' \
        -format '%[fx:int(mean*w*h)]' info:
}
on_screen() { [ "$(blue_pixels)" -gt 20000 ]; }
shows() {
    wait_for 120 captioned '^book 1\.0 .*PaginaWeb: ' "${2:-1}" ||
        fail "$1: no page loaded: $(cat "$SCRATCH/$1.out")"
    wait_for 30 on_screen || fail "$1: the start page is not on the screen ($(blue_pixels) pixels)"
}
stop_all() {
    for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
    for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
    pids=()
}

# Two publications started at once: one unpacks, the other waits and uses the same runtime.
start first
start second
shows first
shows second 2
# The running readers hold their runtime, so that no other start removes it as unused.
stamp=$(ls "$XDG_CACHE_HOME"/folivra/.used-*)
! flock -n -x "$stamp" true || fail "the running reader does not hold its runtime"
stop_all
released() { flock -n -x "$stamp" true; }
wait_for 30 released || fail "the runtime stayed held after the readers ended"
[ "$(runtimes | wc -l)" -eq 1 ] || fail "not one runtime in the cache: $(runtimes)"
runtime=$(runtimes)
[ -x "$runtime/folivra-reader" ] || fail "the runtime lacks the reader"
! ls -d "$XDG_CACHE_HOME"/folivra/.extract-* 2>/dev/null || fail "an unpacking folder stayed"

# The runtime's own C library, as a system with an older one gets it: the reader and every helper
# of the web engine run through the runtime's loader, and the reader's environment names none of
# the runtime's libraries, so that nothing it starts on the desktop is led to them.
FOLIVRA_C_LIBRARY=runtime start own-c-library
shows own-c-library
reader=${pids[-1]}
[ "$(readlink "/proc/$reader/exe")" = "$runtime/ld-linux-x86-64.so.2" ] ||
    fail "the reader does not run through the runtime's loader: $(readlink "/proc/$reader/exe")"
helpers=0
for process in /proc/[0-9]*; do
    grep -qa -- "--type=" "$process/cmdline" 2>/dev/null || continue
    grep -qaF "$runtime" "$process/cmdline" 2>/dev/null || continue
    helpers=$((helpers + 1))
    [ "$(readlink "$process/exe")" = "$runtime/ld-linux-x86-64.so.2" ] ||
        fail "a helper runs without the runtime's loader: $(tr '\0' ' ' <"$process/cmdline")"
done
[ "$helpers" -gt 0 ] || fail "no helper process of the web engine found"
! tr '\0' '\n' <"/proc/$reader/environ" | grep "^LD_LIBRARY_PATH=.*$runtime" ||
    fail "the reader's environment leads to the runtime's libraries"
stop_all

# A removed runtime file is noticed and the runtime unpacked afresh.
rm "$runtime/lib/libQt6Svg.so.6"
start again
shows again
# Moved while it runs, the publication still serves its pages: the toolbar's Next opens the next.
mv "$SCRATCH/Portable Book" "$SCRATCH/Moved Book"
window=$(xdotool search --onlyvisible --name '^book 1\.0' | head -n 1)
xdotool mousemove --window "$window" 98 63 click 1
wait_for 60 captioned 'PaginaWeb: [^ ]*chapter-1' ||
    fail "no next page after the publication moved: $(cat "$SCRATCH/again.out")"
# Closed with Esc (ONCLOSEESC), it keeps its reading position under its publication id: the next
# start opens that page (ONSTARTLASTPAGE).
xdotool windowfocus --sync "$window" key Escape
closed() { ! captioned '^book 1\.0'; }
wait_for 60 closed || fail "Esc did not close the portable reader"
mv "$SCRATCH/Moved Book" "$SCRATCH/Portable Book"
stop_all
start position
wait_for 120 captioned 'PaginaWeb: [^ ]*chapter-1' ||
    fail "the portable reader did not keep its reading position: $(cat "$SCRATCH/position.out")"
stop_all
rm -f "$FOLIVRA_REGISTRY"
[ -f "$runtime/lib/libQt6Svg.so.6" ] || fail "the removed file was not put back"

# An unpacking killed half-way is never run and is cleared by the next start.
rm -rf "$runtime"
start killed
wait_for 60 bash -c "ls -d '$XDG_CACHE_HOME'/folivra/.extract-* >/dev/null 2>&1" ||
    fail "no unpacking to kill"
kill -KILL "${pids[0]}"
stop_all
[ -z "$(runtimes)" ] || fail "a killed unpacking left a runtime: $(runtimes)"
start after
shows after
stop_all
! ls -d "$XDG_CACHE_HOME"/folivra/.extract-* 2>/dev/null || fail "the killed unpacking stayed"

# A cache folder replaced by a link: the runtime goes to a temporary folder for the one run.
rm -rf "$XDG_CACHE_HOME/folivra"
mkdir "$SCRATCH/elsewhere"
ln -s "$SCRATCH/elsewhere" "$XDG_CACHE_HOME/folivra"
start linked
shows linked
[ -n "$(ls -d "$TMPDIR"/folivra-runtime-* 2>/dev/null)" ] || fail "the runtime is not in the temporary folder"
stop_all
[ -z "$(ls "$SCRATCH/elsewhere")" ] || fail "something was written through the link"
[ -z "$(ls -d "$TMPDIR"/folivra-runtime-* 2>/dev/null)" ] || fail "the temporary runtime stayed"

# A full cache: the unpacking there stops and leaves nothing; a temporary folder serves instead.
rm -rf "$XDG_CACHE_HOME"
mkdir -p "$XDG_CACHE_HOME"
mount -t tmpfs -o size=4m tmpfs "$XDG_CACHE_HOME"
start full
shows full
stop_all
[ -z "$(runtimes)" ] || fail "a runtime stayed in the full cache: $(runtimes)"
! ls -d "$XDG_CACHE_HOME"/folivra/.extract-* 2>/dev/null || fail "a half unpacking stayed in the full cache"
[ -z "$(ls -d "$TMPDIR"/folivra-runtime-* 2>/dev/null)" ] || fail "the temporary runtime stayed"
umount "$XDG_CACHE_HOME"

# A cache where programs may not run (noexec): a temporary folder serves as well.
mount -t tmpfs -o noexec tmpfs "$XDG_CACHE_HOME"
start noexec
shows noexec
stop_all
[ -z "$(ls -d "$TMPDIR"/folivra-runtime-* 2>/dev/null)" ] || fail "the temporary runtime stayed"
umount "$XDG_CACHE_HOME"

# A system that lacks a library of the desktop's base: the portable publication names it and its
# package, never the small publication's advice.
mount --bind "$SCRATCH/empty" "$(realpath /usr/lib/x86_64-linux-gnu/libXcomposite.so.1)"
status=0
"$SCRATCH/Portable Book" >"$SCRATCH/base.out" 2>&1 || status=$?
[ "$status" -eq 127 ] || fail "without a base library: status $status: $(cat "$SCRATCH/base.out")"
grep -q "missing: libXcomposite.so.1).*" "$SCRATCH/base.out" && grep -q "apt-get install libxcomposite1" "$SCRATCH/base.out" ||
    fail "the missing base library is not named: $(cat "$SCRATCH/base.out")"
! grep -q "portable form\|Qt 6" "$SCRATCH/base.out" ||
    fail "a portable publication gave the small one's advice: $(cat "$SCRATCH/base.out")"
echo PASS
