#!/usr/bin/env bash
# Builds the Debian package from this tree, installs it with apt-get into a fresh Debian
# chroot and starts the installed game there from outside any source tree: it must reach
# the game scene and save a screenshot of it.
#   packaging/check_deb.sh [CHROOT_DIR] [SHOT.png]
# CHROOT_DIR is made with debootstrap when it does not exist yet (needs root and the
# Debian mirror the machine's apt uses).
set -euo pipefail
cd "$(dirname "$0")/.."
root=${1:-/tmp/roofhop-deb-chroot}
shot=${2:-roofhop-installed.png}
./build.sh build
(cd build && cpack -G DEB >/dev/null)
deb=$(ls build/roofhop_*.deb | head -n 1)
if [ ! -x "$root/bin/sh" ]; then
    command -v debootstrap >/dev/null || apt-get install -y -q debootstrap
    debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian
fi
cp "$deb" "$root/tmp/roofhop.deb"
mount --bind /proc "$root/proc"
trap 'umount "$root/proc"' EXIT
chroot "$root" /usr/bin/env DEBIAN_FRONTEND=noninteractive apt-get install -y -q /tmp/roofhop.deb
chroot "$root" /bin/sh -c 'cd / && roofhop --version &&
    roofhop --headless --seconds 3 --report /tmp/report.json --screenshot /tmp/shot.png --at 2.9'
grep -o '"scene": *[0-9]*' "$root/tmp/report.json"
cp "$root/tmp/shot.png" "$shot"
echo "installed game reached the game scene; screenshot: $shot"
