#!/usr/bin/env bash
# Installs the Debian package into a fresh Debian 12 root made with mmdebstrap, then, inside it,
# makes a project with the installed folivra-pack, packs and verifies it, packs the installed
# sample guide and opens it with the installed reader under Xvfb.
# Usage (as root): tests/package/clean_root_install.sh build-deb/folivra_3.0_amd64.deb [SOURCES…]
# It downloads a base system and the package's dependencies (about 400 MB) from the apt sources
# this machine is configured with, which the root keeps: /etc/apt/sources.list and the ".list"
# and ".sources" files of /etc/apt/sources.list.d. SOURCES, files in either form, replace them.
set -euo pipefail
deb=$(realpath "$1")
shift
here=$(cd "$(dirname "$0")" && pwd)
if [ $# -gt 0 ]; then
    sources=("$@")
else
    sources=()
    for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list \
                /etc/apt/sources.list.d/*.sources; do
        if [ -s "$file" ]; then sources+=("$file"); fi
    done
fi
if [ ${#sources[@]} -eq 0 ]; then
    echo "no apt sources: this machine has none configured and none were given" >&2
    exit 1
fi
for file in "${sources[@]}"; do
    [ -f "$file" ] || { echo "not a file of apt sources: $file" >&2; exit 1; }
done
root=$(mktemp -d)

# The root is removed only when nothing is mounted in it any more: the chroot's /dev/shm is the
# system's own, and removing through it would delete other programs' files.
mounted() { awk -v root="$root/" 'index($5, root) == 1 { print $5 }' /proc/self/mountinfo; }
cleanup() {
    local target
    for target in $(mounted | sort -r); do umount "$target" || umount -l "$target" || true; done
    if [ -n "$(mounted)" ]; then
        echo "left $root in place: still mounted: $(mounted)" >&2
    else
        rm -rf --one-file-system "$root"
    fi
}
trap cleanup EXIT

# Only apt and the test's X tools go in first; the package must bring everything else.
# Each file is taken whole, in its own form (mmdebstrap reads ".list" and ".sources" files).
mmdebstrap --variant=apt --include=xvfb,xauth,xdotool bookworm "$root" "${sources[@]}" \
  --customize-hook="copy-in '$deb' '$here/inside_root.sh' /tmp" \
  --customize-hook='chroot "$1" env DEBIAN_FRONTEND=noninteractive apt-get install -y /tmp/'"$(basename "$deb")" \
  --customize-hook='chroot "$1" bash /tmp/inside_root.sh' \
  --customize-hook="bash '$here/settle_root.sh' \"\$1\""
echo "PASS: the package installs into a clean Debian 12 root and works there"
exit 0
