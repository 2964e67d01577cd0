#!/usr/bin/env bash
# Installs the Debian package into a fresh Debian 12 root made with mmdebstrap, then, inside it,
# makes a project with the installed folivra-pack, packs and verifies it, packs the installed
# sample guide and opens it with the installed reader under Xvfb.
# Usage (as root): tests/package/clean_root_install.sh build-deb/folivra_3.0_amd64.deb
# It downloads a base system and the package's dependencies (about 400 MB) from deb.debian.org.
set -euo pipefail
deb=$(realpath "$1")
here=$(cd "$(dirname "$0")" && pwd)
mirror=${FOLIVRA_DEBIAN_MIRROR:-http://deb.debian.org/debian}
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT

# Only apt and the test's X tools go in first; the package must bring everything else.
mmdebstrap --variant=apt --include=xvfb,xauth,xdotool bookworm "$root" "$mirror" \
  --customize-hook="copy-in '$deb' '$here/inside_root.sh' /tmp" \
  --customize-hook='chroot "$1" env DEBIAN_FRONTEND=noninteractive apt-get install -y /tmp/'"$(basename "$deb")" \
  --customize-hook='chroot "$1" bash /tmp/inside_root.sh'
echo "PASS: the package installs into a clean Debian 12 root and works there"
