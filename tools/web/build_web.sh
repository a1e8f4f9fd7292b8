#!/usr/bin/env bash
# The browser build, called by ./build.sh:
#   tools/web/build_web.sh build         build-web/: the game (.js/.wasm/.data) and its page
#   tools/web/build_web.sh serve [PORT]  serve build-web/ on 127.0.0.1 (default port 8080)
#   tools/web/build_web.sh test          the browser tests in headless Chromium (and the
#                                        cross-build replay checks, with the desktop's build/)
#   tools/web/build_web.sh bench [ARGS]  the browser build's figures (bench/web_bench.js)
# The Debian packages (emscripten, chromium, ...) are installed by build.sh first. The C
# libraries come from tools/web/libs.sh and npm's two packages (acorn for emcc, puppeteer-core
# for the tests) from tests/web/package-lock.json, both cached under
# ${XDG_CACHE_HOME:-~/.cache}/roofhop-web/.
set -euo pipefail
cd "$(dirname "$0")/../.."
root=$(pwd)
jobs=$(nproc 2>/dev/null || echo 2)
cache=${XDG_CACHE_HOME:-$HOME/.cache}/roofhop-web
mkdir -p "$cache"

node_modules() {
    local lock=tests/web/package-lock.json
    local dir=$cache/npm-$(cat tests/web/package.json "$lock" | sha256sum | cut -c1-16)
    if [ ! -f "$dir/.complete" ]; then
        rm -rf "$dir"
        mkdir -p "$dir"
        cp tests/web/package.json "$lock" "$dir/"
        # No install scripts: nothing may download a browser or run code at install time.
        (cd "$dir" && npm ci --no-audit --no-fund --ignore-scripts --loglevel=error >&2)
        touch "$dir/.complete"
    fi
    echo "$dir/node_modules"
}

build() {
    NODE_PATH=$(node_modules)
    export NODE_PATH
    local prefix
    prefix=$(tools/web/libs.sh | tail -n 1)
    # Libraries of another version: what CMake found in the old prefix is forgotten.
    if [ "$(cat build-web/.libs 2>/dev/null)" != "$prefix" ]; then
        rm -rf build-web/CMakeCache.txt build-web/CMakeFiles
        mkdir -p build-web
        echo "$prefix" >build-web/.libs
    fi
    emcmake cmake -S "$root" -B build-web -DCMAKE_BUILD_TYPE=Release \
        -DROOFHOP_WEB_PREFIX="$prefix" >/dev/null
    cmake --build build-web -j "$jobs" --target roofhop sim_bits
    python3 tools/web/page.py "$root" build-web
}

cmd=${1:-build}
shift || true
case "$cmd" in
    build)
        build
        ;;
    serve)
        build
        echo "open the printed address in a browser (Ctrl-C stops)"
        exec node tools/web/serve.js build-web "${1:-8080}"
        ;;
    test)
        NODE_PATH=$(node_modules)
        export NODE_PATH
        # The simulation's arithmetic against the desktop's bits, replays recorded by each build
        # verified in the other (the desktop build in build/), then the page's own tests.
        node --no-experimental-fetch build-web/sim_bits.js
        node tests/cross_build/cross_replays.js build build-web
        # Shared runs both ways: a desktop link opened in the page, a page's SHARE verified on
        # the desktop.
        node tests/cross_build/shared_links.js build build-web
        exec node tests/web/run.js build-web "$@"
        ;;
    bench)
        NODE_PATH=$(node_modules)
        export NODE_PATH
        exec node bench/web_bench.js build-web "$@"
        ;;
    *)
        echo "usage: tools/web/build_web.sh build|serve [PORT]|test|bench [ARGS]" >&2
        exit 2
        ;;
esac
