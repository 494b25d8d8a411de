#!/bin/sh
# Installs the Debian packages the build, the program and its tests need; does
# nothing when all are present. Uses sudo when not run as root.
# fonts-wqy-microhei: the smallest Debian font with the full-width marks (U+FF1A, U+FF1F,
# U+FF01) the program's texts use; Qt falls back to it where DejaVu has no glyph.
# xvfb, openbox, x11-utils, xdotool: the test that starts the real program under an X
# server and a window manager and reads where its window is framed.
# exfat-fuse, exfatprogs, dosfstools: real exFAT and FAT32 disks for the tests of the
# multi-file change, as a USB stick has (no hard links, coarse times, new inodes at each mount).
set -eu
PACKAGES="build-essential make cmake ninja-build pkg-config python3 \
qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libsqlite3-dev qt6-charts-dev libqt6opengl6-dev libgl-dev \
libsimpleini-dev libxxhash-dev libgtest-dev libgmock-dev libbenchmark-dev \
poppler-utils fonts-dejavu-core fonts-wqy-microhei \
xvfb openbox x11-utils xdotool \
exfat-fuse exfatprogs dosfstools \
clang libclang-rt-14-dev"
missing=""
for p in $PACKAGES; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
done
[ -z "$missing" ] && exit 0
SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
echo "Installing:$missing"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends $missing
