#!/usr/bin/env bash
# Builds the C libraries the browser build links — SDL2, SDL2_image (SVG and PNG), SDL2_mixer
# (WAV), SDL2_ttf on freetype, Box2D, SQLite and zlib — from Debian's own source packages with
# emscripten, into one static prefix. The prefix is cached by the versions of the sources, the
# compiler and this recipe under ${XDG_CACHE_HOME:-~/.cache}/roofhop-web/, so only the first
# run builds (about three minutes; SDL2's configure is the long part).
#
#   tools/web/libs.sh          print the prefix, building it first if it is not cached
#
# The last line printed on stdout is the prefix; the build's output goes to a log beside it.
# emscripten's "ports" are never used: they download, and the libraries come from Debian.
set -Eeuo pipefail
cache=${XDG_CACHE_HOME:-$HOME/.cache}/roofhop-web
mkdir -p "$cache"

# Source package -> a binary package built from it, whose installed version names the source.
sources=(libsdl2:libsdl2-dev libsdl2-image:libsdl2-image-dev libsdl2-mixer:libsdl2-mixer-dev
         libsdl2-ttf:libsdl2-ttf-dev freetype:libfreetype-dev box2d:libbox2d-dev
         sqlite3:libsqlite3-dev)

source_version() {  # source package, binary package
    local v
    v=$(dpkg-query -W -f='${source:Version}' "$2" 2>/dev/null || true)
    if [ -z "$v" ]; then
        v=$(apt-cache showsrc "$1" 2>/dev/null | awk '/^Version:/ { print $2; exit }')
    fi
    [ -n "$v" ] || { echo "libs.sh: no version of the source package $1 is known to apt" >&2; exit 1; }
    echo "$v"
}

# Raise this when the build below changes what it makes (flags, libraries, options).
recipe=2
declare -A version
key_text="$(emcc --version | sed -n 1p)"$'\n'"recipe $recipe"
for pair in "${sources[@]}"; do
    src=${pair%%:*}
    version[$src]=$(source_version "$src" "${pair#*:}")
    key_text+=$'\n'"$src=${version[$src]}"
done
key=$(printf '%s' "$key_text" | sha256sum | cut -c1-16)
prefix=$cache/libs-$key

# zlib (the packing of shared-run links) joins a prefix that lacks it, built from Debian's
# source in a few seconds; added on its own so that a prefix made without it keeps its name
# (and every checkout on the machine its cache). Its names carry the z_ prefix (zconf.h says
# so to whoever includes zlib.h): freetype's gzip module brings its own copy of zlib's inflate
# under the plain names, and its table of messages as z_errmsg, which ours is not called.
ensure_zlib() {
    [ -f "$prefix/lib/libz.a" ] && return 0
    exec 8>"$cache/.zlib-lock"
    flock 8
    [ -f "$prefix/lib/libz.a" ] && return 0
    local zversion zwork zlog
    zversion=$(source_version zlib zlib1g-dev)
    zwork=$cache/work-zlib
    zlog=$cache/zlib.log
    rm -rf "$zwork"
    mkdir -p "$zwork"
    echo "building zlib for the browser into $prefix (log: $zlog)" >&2
    if ! (cd "$zwork" && apt-get source -q "zlib=$zversion" &&
          cd "$(find . -maxdepth 1 -mindepth 1 -type d -name 'zlib-[0-9]*' | head -n 1)" &&
          CFLAGS="-O3 -Dz_errmsg=roofhop_zlib_errmsg" emconfigure ./configure --static --zprefix &&
          emmake make -j "$(nproc 2>/dev/null || echo 2)" libz.a &&
          cp libz.a "$prefix/lib/" && cp zlib.h zconf.h "$prefix/include/") >"$zlog" 2>&1; then
        echo "libs.sh: zlib's build failed; the end of $zlog:" >&2
        tail -n 30 "$zlog" >&2
        exit 1
    fi
    rm -rf "$zwork"
}

if [ -f "$prefix/.complete" ]; then
    ensure_zlib
    echo "$prefix"
    exit 0
fi

# One build at a time (a person and CI on one machine share the cache).
exec 9>"$cache/.lock"
flock 9
if [ -f "$prefix/.complete" ]; then
    ensure_zlib
    echo "$prefix"
    exit 0
fi

work=$cache/work-$key
log=$cache/libs-$key.log
rm -rf "$work" "$prefix.tmp"
mkdir -p "$work" "$prefix.tmp"
echo "building the browser libraries into $prefix (log: $log)" >&2
exec 3>&2 4>&1 >"$log" 2>&1
trap 'echo "libs.sh: the library build failed; the end of $log:" >&3; tail -n 30 "$log" >&3' ERR
printf '%s\n' "$key_text"

# The sources need a deb-src entry: one with the same addresses, suites and key as the
# machine's Debian entries.
have_sources() {
    (cd "$work" && apt-get source --print-uris "libsdl2=${version[libsdl2]}" >/dev/null 2>&1)
}
if ! have_sources; then
    sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        sed -n '/^Types:/,$p' /etc/apt/sources.list.d/debian.sources |
            sed 's/^Types:.*/Types: deb-src/' |
            $sudo tee /etc/apt/sources.list.d/roofhop-deb-src.sources >/dev/null
    else
        grep -hE '^deb ' /etc/apt/sources.list | sed 's/^deb /deb-src /' |
            $sudo tee /etc/apt/sources.list.d/roofhop-deb-src.list >/dev/null
    fi
    $sudo apt-get update -q
fi
cd "$work"
for pair in "${sources[@]}"; do
    src=${pair%%:*}
    apt-get source -q "$src=${version[$src]}"
done
srcdir() { find "$work" -maxdepth 1 -mindepth 1 -type d -name "$1-[0-9]*" | head -n 1; }

jobs=$(nproc 2>/dev/null || echo 2)
P=$prefix.tmp
# Never let a host library or header into a wasm build.
export EM_PKG_CONFIG_PATH=$P/lib/pkgconfig
export PKG_CONFIG_LIBDIR=$P/lib/pkgconfig
export NODE_PATH=${NODE_PATH:-/usr/share/nodejs}
cmake_common=(-DCMAKE_BUILD_TYPE=MinSizeRel -DCMAKE_INSTALL_PREFIX="$P" -DCMAKE_PREFIX_PATH="$P"
              -DCMAKE_FIND_ROOT_PATH="$P" -DBUILD_SHARED_LIBS=OFF)
cm() {  # name, source dir, flags...
    local name=$1 dir=$2
    shift 2
    echo "== $name"
    emcmake cmake -S "$dir" -B "$work/build-$name" "${cmake_common[@]}" "$@"
    cmake --build "$work/build-$name" -j "$jobs"
    cmake --install "$work/build-$name"
}

pcfile() {  # name, version, description, libs, requires
    mkdir -p "$P/lib/pkgconfig"
    cat >"$P/lib/pkgconfig/$1.pc" <<EOF
prefix=$prefix
libdir=\${prefix}/lib
includedir=\${prefix}/include
Name: $1
Description: $3
Version: $2
Requires: $5
Libs: -L\${libdir} $4
Cflags: -I\${includedir}/SDL2
EOF
}

cm sdl2 "$(srcdir libsdl2)" -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF \
    -DSDL_THREADS=OFF -DSDL_PTHREADS=OFF
cm freetype "$(srcdir freetype)" -DFT_DISABLE_ZLIB=TRUE -DFT_DISABLE_BZIP2=TRUE \
    -DFT_DISABLE_PNG=TRUE -DFT_DISABLE_HARFBUZZ=TRUE -DFT_DISABLE_BROTLI=TRUE
cm box2d "$(srcdir box2d)" -DBOX2D_BUILD_UNIT_TESTS=OFF -DBOX2D_BUILD_TESTBED=OFF
image_off=()
for f in AVIF BMP GIF JPG JXL LBM PCX PNM QOI TGA TIF WEBP XCF XPM XV; do image_off+=(-DSDL2IMAGE_$f=OFF); done
cm sdl2_image "$(srcdir libsdl2-image)" -DSDL2IMAGE_BACKEND_STB=ON -DSDL2IMAGE_SVG=ON \
    -DSDL2IMAGE_PNG=ON "${image_off[@]}" -DSDL2IMAGE_DEPS_SHARED=OFF -DSDL2IMAGE_VENDORED=OFF \
    -DSDL2IMAGE_SAMPLES=OFF
mixer_off=()
for f in CMD FLAC MOD MP3 MIDI OPUS VORBIS; do mixer_off+=(-DSDL2MIXER_$f=OFF); done
cm sdl2_mixer "$(srcdir libsdl2-mixer)" -DSDL2MIXER_WAVE=ON "${mixer_off[@]}" \
    -DSDL2MIXER_DEPS_SHARED=OFF -DSDL2MIXER_VENDORED=OFF -DSDL2MIXER_SAMPLES=OFF
cm sdl2_ttf "$(srcdir libsdl2-ttf)" -DSDL2TTF_HARFBUZZ=OFF -DSDL2TTF_VENDORED=OFF \
    -DSDL2TTF_SAMPLES=OFF

# SQLite's source package has no amalgamation: make sqlite3.c natively, compile it for wasm.
echo "== sqlite"
sq=$(srcdir sqlite3)
mkdir -p "$work/build-sqlite" && cd "$work/build-sqlite"
"$sq/configure" --disable-tcl >/dev/null
make -j "$jobs" sqlite3.c
# One page holds the database alone (a second tab of the game is refused by the page), so
# the write-ahead log keeps its index in memory (exclusive locking: no shared-memory file)
# and is folded back early, which keeps the files the page copies to storage small.
emcc -Os -c sqlite3.c -o sqlite3.o -DSQLITE_THREADSAFE=0 -DSQLITE_OMIT_LOAD_EXTENSION \
    -DSQLITE_DEFAULT_LOCKING_MODE=1 -DSQLITE_DEFAULT_WAL_AUTOCHECKPOINT=32 \
    -DSQLITE_DEFAULT_JOURNAL_SIZE_LIMIT=262144
emar rcs "$P/lib/libsqlite3.a" sqlite3.o
cp sqlite3.h sqlite3ext.h "$P/include/"
cd "$work"

# The SDL satellite libraries write pkg-config files only for shared builds.
sdl_version=$(sed -n 's/^Version: *//p' "$P/lib/pkgconfig/sdl2.pc")
pcfile SDL2_image "${version[libsdl2-image]}" "SDL2 image loading" "-lSDL2_image" "sdl2 >= $sdl_version"
pcfile SDL2_mixer "${version[libsdl2-mixer]}" "SDL2 sound mixing" "-lSDL2_mixer" "sdl2 >= $sdl_version"
pcfile SDL2_ttf "${version[libsdl2-ttf]}" "SDL2 TrueType text" "-lSDL2_ttf" "sdl2 >= $sdl_version freetype2"
cat >"$P/lib/pkgconfig/sqlite3.pc" <<EOF
prefix=$prefix
Name: sqlite3
Description: SQLite
Version: ${version[sqlite3]}
Libs: -L\${prefix}/lib -lsqlite3
Cflags: -I\${prefix}/include
EOF
# nlohmann-json is headers only: copied from the machine's package, never /usr/include itself.
mkdir -p "$P/include" "$P/share/cmake"
cp -r /usr/include/nlohmann "$P/include/"
cp -r /usr/share/cmake/nlohmann_json "$P/share/cmake/"

# The prefix named in the pkg-config files is the final one.
grep -rl "$P" "$P" --include='*.pc' --include='*.cmake' | xargs -r sed -i "s#$P#$prefix#g"
touch "$P/.complete"
rm -rf "$prefix"
mv "$P" "$prefix"
rm -rf "$work"
# Older builds (other versions) are of no further use.
for old in "$cache"/libs-*; do
    [ "$old" = "$prefix" ] || [ "$old" = "$log" ] || rm -rf "$old"
done
for old in "$cache"/work-*; do
    rm -rf "$old"
done
echo "the browser libraries are built" >&3
exec 1>&4 2>&3
ensure_zlib
echo "$prefix"
