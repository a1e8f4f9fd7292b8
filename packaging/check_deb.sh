#!/usr/bin/env bash
# Builds and checks the Debian package of this tree (./build.sh package), installs it with
# apt-get into a fresh Debian chroot and starts the installed game there as a player would:
# as a user of its own, by the command of its menu entry (the desktop file's Exec line),
# from outside any source tree. Headless it must fly a run in the game scene; with DISPLAY set
# (an X server whose socket is in /tmp/.X11-unix) it also opens its window there. The
# screenshots are copied out.
#   packaging/check_deb.sh [CHROOT_DIR] [SHOT_PREFIX]
# CHROOT_DIR is made with debootstrap when it does not exist yet (needs root and the
# Debian mirror the machine's apt uses).
set -euo pipefail
cd "$(dirname "$0")/.."
root=${1:-/tmp/roofhop-deb-chroot}
shots=${2:-roofhop-installed}
./build.sh package
debs=(build/roofhop_*.deb)
if [ ! -x "$root/bin/sh" ]; then
    command -v debootstrap >/dev/null || apt-get install -y -q debootstrap
    debootstrap --variant=minbase bookworm "$root" http://deb.debian.org/debian
fi
cp "${debs[0]}" "$root/tmp/roofhop.deb"
mounted=()
cleanup() {
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do umount "${mounted[$i]}"; done
}
trap cleanup EXIT
mount --bind /proc "$root/proc" && mounted+=("$root/proc")
if [ -n "${DISPLAY:-}" ]; then
    mkdir -p "$root/tmp/.X11-unix"
    mount --bind /tmp/.X11-unix "$root/tmp/.X11-unix" && mounted+=("$root/tmp/.X11-unix")
fi
chroot "$root" /usr/bin/env DEBIAN_FRONTEND=noninteractive apt-get install -y -q /tmp/roofhop.deb
chroot "$root" /bin/sh -c 'id player >/dev/null 2>&1 || useradd --create-home player'

exec_line=$(sed -n 's/^Exec=//p' "$root/usr/share/applications/roofhop.desktop")
echo "the menu entry starts: $exec_line (installed as $(chroot "$root" su - player -c "command -v ${exec_line%% *}"))"
as_player() { chroot "$root" su - player -c "cd / && $*"; }
as_player "$exec_line --version"
# Headless, the autopilot flies a run: the game scene's content (stage chunks, art, sounds)
# is all read from the installed folder.
as_player "$exec_line --headless --autoplay --seed 3 --seconds 16 --report /tmp/headless.json \
    --screenshot /tmp/headless.png --at 15"
grep -o '"scene": *[0-9]*' "$root/tmp/headless.json"
score=$(grep -o '"Score": *[0-9]*' "$root/tmp/headless.json" | head -n 1 | grep -o '[0-9]*$')
[ "${score:-0}" -gt 0 ] || { echo "the installed game flew no run (score ${score:-none})"; exit 1; }
echo "the autopilot's run flew to score $score"
cp "$root/tmp/headless.png" "$shots-headless.png"
if [ -n "${DISPLAY:-}" ]; then
    as_player "DISPLAY=$DISPLAY $exec_line --seconds 6 --report /tmp/window.json \
        --screenshot /tmp/window.png --at 5.5"
    grep -o '"scene": *[0-9]*\|"renderer": *"[^"]*"' "$root/tmp/window.json"
    cp "$root/tmp/window.png" "$shots-window.png"
    echo "the installed game opened its window on $DISPLAY"
fi
echo "the installed game flew a run; screenshots: $shots-*.png"
