#!/usr/bin/env bash
# One entry point for people and CI.
#   ./build.sh play   install what is missing, build, start the game in a window
#   ./build.sh test   install what is missing, build normally and with sanitizers, run every test
#   ./build.sh build  install and build the normal configuration only
set -euo pipefail
cd "$(dirname "$0")"
here=$(pwd)
jobs=$(nproc 2>/dev/null || echo 2)

packages=(cmake g++ make pkg-config libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev
          libbox2d-dev libsqlite3-dev libcurl4-openssl-dev nlohmann-json3-dev libgtest-dev libgmock-dev
          libbenchmark-dev fonts-comfortaa fonts-dejavu-core xvfb xauth libgl1-mesa-dri sox time)

install_missing() {
    local missing=()
    for p in "${packages[@]}"; do
        dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
    done
    if [ ${#missing[@]} -gt 0 ]; then
        echo "installing: ${missing[*]}"
        local sudo=""
        [ "$(id -u)" -ne 0 ] && sudo="sudo"
        $sudo apt-get update -q
        DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q "${missing[@]}"
    fi
}

configure_build() {  # dir, build type, extra flags
    cmake -S "$here" -B "$1" -DCMAKE_BUILD_TYPE="$2" ${3:+"$3"} >/dev/null
    cmake --build "$1" -j "$jobs"
}

cmd=${1:-play}
shift || true
case "$cmd" in
    play)
        install_missing
        configure_build build Release
        exec ./build/roofhop "$@"
        ;;
    build)
        install_missing
        configure_build build Release
        ;;
    test)
        install_missing
        configure_build build Release
        (cd build && ctest --output-on-failure -j "$jobs")
        configure_build build-asan Debug -DROOFHOP_SANITIZE=ON
        (cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
            ctest --output-on-failure -j "$jobs")
        ;;
    *)
        echo "usage: ./build.sh [play|test|build] [game flags...]" >&2
        exit 2
        ;;
esac
