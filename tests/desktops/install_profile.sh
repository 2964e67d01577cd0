#!/usr/bin/env bash
# Runs inside a fresh root (real_desktops.sh): installs a profile's packages.
#   xfce  what a default Xfce desktop installs, libraries only (apt's simulation, recommends on,
#         as the installer does; the office suite is no library)
#   bare  a bare X session
set -euo pipefail
export DEBIAN_FRONTEND=noninteractive
case "$1" in
    xfce)
        apt-get -s -o APT::Install-Recommends=true install task-xfce-desktop |
            awk '/^Inst (lib|xkb-data |fontconfig-config |fonts-dejavu-core )/ &&
                 !/^Inst libreoffice/ { print $2 }' \
            >/tmp/packages
        xargs apt-get install -y --no-install-recommends </tmp/packages
        ;;
    bare) apt-get install -y --no-install-recommends xserver-xorg-core xinit ;;
esac
apt-get clean
