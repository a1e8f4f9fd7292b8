# The browser build's libraries: the static ones tools/web/libs.sh built from Debian's
# sources into ROOFHOP_WEB_PREFIX. Nothing of the machine's own (no /usr/include, no host
# pkg-config files) may reach a wasm compile or link.
if(NOT ROOFHOP_WEB_PREFIX OR NOT EXISTS "${ROOFHOP_WEB_PREFIX}/.complete")
    message(FATAL_ERROR "ROOFHOP_WEB_PREFIX must name the prefix tools/web/libs.sh printed "
                        "(./build.sh web sets it)")
endif()
set(ENV{PKG_CONFIG_LIBDIR} "${ROOFHOP_WEB_PREFIX}/lib/pkgconfig")
set(ENV{PKG_CONFIG_PATH} "")
list(APPEND CMAKE_FIND_ROOT_PATH "${ROOFHOP_WEB_PREFIX}")
list(APPEND CMAKE_PREFIX_PATH "${ROOFHOP_WEB_PREFIX}")

find_package(PkgConfig REQUIRED)
# Full paths to the .a files: emcc would turn -lSDL2_mixer and friends into its own
# downloading ports.
pkg_check_modules(SDL2 REQUIRED IMPORTED_TARGET sdl2 SDL2_image SDL2_mixer SDL2_ttf)
pkg_check_modules(SQLITE REQUIRED IMPORTED_TARGET sqlite3)
find_package(box2d REQUIRED PATHS "${ROOFHOP_WEB_PREFIX}" NO_DEFAULT_PATH)
find_package(nlohmann_json REQUIRED PATHS "${ROOFHOP_WEB_PREFIX}" NO_DEFAULT_PATH)
set(ROOFHOP_NET_LIBS "")
# The content is preloaded into the page's file system at this path.
set(ROOFHOP_CONTENT_DIR /content)

# C++ exceptions as wasm exceptions (emcc's default turns every throw into an abort); the
# coroutine header of cmake/web/include stands in for the one this libc++ lacks.
add_compile_options(-fwasm-exceptions -Wno-deprecated-experimental-coroutine)
add_link_options(-fwasm-exceptions)
include_directories(BEFORE SYSTEM "${CMAKE_CURRENT_SOURCE_DIR}/cmake/web/include")
# The game's behaviours register themselves from static initialisers: its archive is linked
# whole, as on the desktop (CMake knows no WHOLE_ARCHIVE for emcc by itself).
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE
    "LINKER:--whole-archive" "<LINK_ITEM>" "LINKER:--no-whole-archive")
set(CMAKE_CXX_LINK_LIBRARY_USING_WHOLE_ARCHIVE_SUPPORTED TRUE)
