#!/usr/bin/env bash
# Writes the picture that the AppStream metadata shows (its <screenshot>, 1280x720): the
# autopilot's flight over the town, 15 s into a headless run of seed 3. Put it where the
# metadata's screenshot address points (the game's web host).
#   packaging/screenshot.sh [PROGRAM] [OUT.png]   (default: build/roofhop, build/packaging/flight.png)
set -euo pipefail
cd "$(dirname "$0")/.."
program=${1:-build/roofhop}
out=${2:-build/packaging/flight.png}
"$program" --headless --autoplay --seed 3 --seconds 16 --screenshot "$out" --at 15 >/dev/null
echo "$out"
