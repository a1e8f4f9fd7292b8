#!/usr/bin/env bash
# One entry point for people and CI.
#   ./build.sh play   install what is missing, build, start the game in a window
#   ./build.sh test   install what is missing, build normally and with sanitizers, run every test
#   ./build.sh build  install and build the normal configuration only
#   ./build.sh package  build, make the Debian package (build/roofhop_*.deb) and check it with
#                     lintian, appstreamcli and desktop-file-validate; `test` runs this step too
#   ./build.sh fuzz   install and build the libFuzzer harnesses, run each for a bounded time
#                     (ROOFHOP_FUZZ_SECONDS each, default 60); `test` runs this step too
#   ./build.sh content  rebuild every generated content file from its generator
#                     (tools/regen.py; `test` checks that nothing differs, see content/README.md)
#   ./build.sh web    install what is missing, build the game for the browser into build-web/
#   ./build.sh web serve [PORT]  the same, then serve it on 127.0.0.1 (default port 8080)
#                     `test` builds it and runs the browser tests too
set -euo pipefail
cd "$(dirname "$0")"
here=$(pwd)
jobs=$(nproc 2>/dev/null || echo 2)

packages=(cmake g++ make pkg-config libsdl2-dev libsdl2-image-dev libsdl2-mixer-dev libsdl2-ttf-dev
          libbox2d-dev libsqlite3-dev zlib1g-dev libcurl4-openssl-dev nlohmann-json3-dev libgtest-dev libgmock-dev
          libbenchmark-dev clang libclang-rt-dev fonts-comfortaa fonts-dejavu-core xvfb xauth xdotool libgl1-mesa-dri sox time python3
          help2man dpkg-dev lintian appstream desktop-file-utils man-db)

# The browser build: emscripten and the tools that build its libraries from Debian's sources,
# Chromium for its tests, rsvg-convert for its icons, node and npm for emcc and the tests.
web_packages=(emscripten chromium dpkg-dev tcl librsvg2-bin)

install_missing() {
    local missing=()
    for p in "${packages[@]}" "$@"; do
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

configure_build() {  # dir, build type, extra flags...
    local dir=$1 type=$2
    shift 2
    cmake -S "$here" -B "$dir" -DCMAKE_BUILD_TYPE="$type" "$@" >/dev/null
    cmake --build "$dir" -j "$jobs"
}

install_web() {
    local extra=()
    # node and npm may come from elsewhere than Debian (npm is then part of nodejs).
    command -v node >/dev/null || extra+=(nodejs)
    command -v npm >/dev/null || extra+=(npm)
    install_missing "${web_packages[@]}" "${extra[@]}"
}

fuzz() {
    configure_build build-fuzz Release -DROOFHOP_FUZZ=ON -DCMAKE_C_COMPILER=clang \
        -DCMAKE_CXX_COMPILER=clang++
    tools/run_fuzz.sh build-fuzz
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
    package)
        install_missing
        configure_build build Release
        packaging/check_package.sh build
        ;;
    test)
        install_missing
        configure_build build Release
        (cd build && ctest --output-on-failure -j "$jobs")
        packaging/check_package.sh build
        configure_build build-asan Debug -DROOFHOP_SANITIZE=ON
        (cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
            ctest --output-on-failure -j "$jobs")
        fuzz
        install_web
        tools/web/build_web.sh build
        tools/web/build_web.sh test
        ;;
    web)
        install_web
        if [ "${1:-}" = serve ]; then
            shift
            exec tools/web/build_web.sh serve "$@"
        fi
        tools/web/build_web.sh build
        ;;
    fuzz)
        install_missing
        fuzz
        ;;
    content)
        install_missing
        exec python3 tools/regen.py
        ;;
    *)
        echo "usage: ./build.sh [play|test|build|package|fuzz|content|web [serve [PORT]]] [game flags...]" >&2
        exit 2
        ;;
esac
