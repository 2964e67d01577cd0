#!/usr/bin/env bash
# Opens the small and the portable sample guide on real Debian systems and prints a table of what
# happened. For each release (Debian 11, 12 and 13) it makes two roots with mmdebstrap, from the
# apt sources this machine is configured with:
#   xfce  the libraries a default Xfce desktop installs: apt's own simulation of
#         "task-xfce-desktop" (recommends included, as the installer does), of which every
#         package whose name begins with "lib", the keyboard data and the fonts;
#   bare  a bare X session: "xserver-xorg-core" and "xinit" alone;
# then runs each guide in each root as an ordinary user (bubblewrap: a mount namespace whose root
# is the Debian root, a user namespace, this machine's X server) and says whether its start page
# opened (its caption with DEBUGMODE) or which sentence it printed. On Debian 12 and 13 the small
# guide runs once more after "apt-get install" of exactly the packages its own message names.
# Not part of CI: every root downloads some 150 to 450 MB.
# Usage (as root): tests/desktops/real_desktops.sh BUILD_FOLDER [RELEASE...]
#   RELEASE: bullseye, bookworm, trixie (all three by default). Needs mmdebstrap, bwrap, Xvfb and
#   xdotool on this machine; FOLIVRA_ROOTS=folder keeps the roots there for another run.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
project=$(cd "$here/../.." && pwd)
build=$(cd "$1" && pwd)
shift
releases=("$@")
[ ${#releases[@]} -gt 0 ] || releases=(bullseye bookworm trixie)
if [ -z "${DISPLAY:-}" ]; then
    exec "$project/tests/gui/run_under_xvfb.sh" "$0" "$build" "${releases[@]}"
fi

# The Debian archive this machine's apt sources name for its own release (never its security
# archive): the roots of the other releases come from the same place.
mirror() {
    local codename
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    {
        awk -v c="$codename" 'BEGIN { RS = "" } $0 ~ "Suites:[^\n]*(^| )" c "( |\n|$)" {
            for (i = 1; i <= NF; i++) if ($i == "URIs:") { print $(i + 1); exit } }' \
            /etc/apt/sources.list.d/*.sources 2>/dev/null || true
        awk -v c="$codename" '$1 == "deb" && $3 == c { print $2; exit }' \
            /etc/apt/sources.list /etc/apt/sources.list.d/*.list 2>/dev/null || true
    } | head -n 1
}
archive=$(mirror)
[ -n "$archive" ] || { echo "no Debian archive among this machine's apt sources" >&2; exit 1; }

work=$(mktemp -d)
roots=${FOLIVRA_ROOTS:-$work/roots}
mkdir -p "$roots"
trap 'rm -rf "$work"' EXIT
cp -r "$project/samples/guide" "$work/guide"
rm -f "$work/guide/folivra.id"
"$build/tools/folivra-pack" pack "$work/guide" -o "$work/Guide" >/dev/null
"$build/tools/folivra-pack" pack "$work/guide" -o "$work/Portable Guide" --portable >/dev/null
title=$(sed -n 's/^TITLE=//p' "$work/guide/folivra.settings")

make_root() {  # make_root RELEASE PROFILE
    local root=$roots/$1-$2
    [ -d "$root/usr" ] && return 0
    mmdebstrap --variant=apt --quiet "$1" "$root" "deb $archive $1 main" \
        --customize-hook="copy-in '$here/install_profile.sh' /tmp" \
        --customize-hook="chroot \"\$1\" bash /tmp/install_profile.sh $2" >"$work/$1-$2.log" 2>&1 ||
        { echo "could not make the $1 $2 root: $(tail -n 5 "$work/$1-$2.log")" >&2; return 1; }
}

# open_in ROOT PUBLICATION NAME: the result of one start as an ordinary user inside the root; what
# it printed stays in $work/out.NAME.
open_in() {
    local root=$1 publication=$2 home
    # Made by root outside, which the user namespace maps the user onto: the user's own.
    home=$(mktemp -d "$work/home-XXXXXX")
    cp "$publication" "$home/"
    bwrap --bind "$root" / --proc /proc --dev /dev --tmpfs /tmp \
        --ro-bind /tmp/.X11-unix /tmp/.X11-unix --bind "$home" /home/reader \
        --unshare-user --unshare-pid --uid 1000 --gid 1000 --die-with-parent \
        --clearenv --setenv HOME /home/reader --setenv DISPLAY "$DISPLAY" \
        --setenv PATH /usr/bin:/bin --setenv LANG C.UTF-8 \
        "/home/reader/$(basename "$publication")" DEBUGMODE >"$work/out.$3" 2>&1 &
    local pid=$! result=""
    for _ in $(seq 120); do
        if xdotool search --onlyvisible --name "^$title .*PaginaWeb: index.htm" >/dev/null 2>&1; then
            result="opened"
            break
        fi
        kill -0 "$pid" 2>/dev/null || break
        sleep 1
    done
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    if [ -z "$result" ]; then
        result="not opened: $(grep -v '^$' "$work/out.$3" | tr '\n' ' ' | cut -c 1-600)"
    fi
    rm -rf "$home"
    echo "$result"
}

printf '| release | root | publication | result |\n|---|---|---|---|\n'
for release in "${releases[@]}"; do
    for profile in xfce bare; do
        make_root "$release" "$profile" || continue
        root=$roots/$release-$profile
        printf '| %s | %s | small | %s |\n' "$release" "$profile" \
            "$(open_in "$root" "$work/Guide" small)"
        printf '| %s | %s | portable | %s |\n' "$release" "$profile" \
            "$(open_in "$root" "$work/Portable Guide" portable)"
        # The small guide once more, after installing exactly what it said to install.
        command=$(grep -o 'sudo apt-get install .*' "$work/out.small" | head -n 1 || true)
        if [ "$profile" = xfce ] && [ -n "$command" ]; then
            chroot "$root" env DEBIAN_FRONTEND=noninteractive ${command#sudo } -y \
                >"$work/install.log" 2>&1 || true
            printf '| %s | %s | small, after %s | %s |\n' "$release" "$profile" \
                "${command#sudo }" "$(open_in "$root" "$work/Guide" small-installed)"
        fi
    done
done
