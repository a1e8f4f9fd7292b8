# Installation and the Debian package (`cpack -G DEB` in a build directory).
#
# The program goes to <prefix>/games (Debian's place for games; -DROOFHOP_INSTALL_BINDIR=bin
# for a prefix whose games folder is not on the PATH) and finds its content from there in
# <prefix>/share/roofhop/content. Beside them: the desktop entry, the icon, the AppStream
# metadata, the manual page written by help2man from `roofhop --help`, and the copyright
# file and changelog Debian asks of every package.

set(ROOFHOP_INSTALL_BINDIR games CACHE STRING
    "Folder under the install prefix that the program is installed to")
set(pkg ${CMAKE_CURRENT_SOURCE_DIR}/packaging)
set(pkg_out ${CMAKE_CURRENT_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${pkg_out})

# The changelog's newest entry is the version being packaged: its date stamps the manual
# page, and a version that differs from the project's stops the configuration here.
file(STRINGS ${pkg}/changelog changelog_top LIMIT_COUNT 1)
if(NOT changelog_top MATCHES "^roofhop \\(${PROJECT_VERSION}\\) ")
    message(FATAL_ERROR "packaging/changelog: its newest entry is '${changelog_top}', "
                        "not version ${PROJECT_VERSION}: add an entry for this version")
endif()
file(STRINGS ${pkg}/changelog changelog_trailers REGEX "^ -- ")
list(GET changelog_trailers 0 changelog_trailer)
string(REGEX REPLACE "^ -- .*>  " "" changelog_date "${changelog_trailer}")
execute_process(COMMAND date -u -d "${changelog_date}" +%s
                OUTPUT_VARIABLE changelog_epoch OUTPUT_STRIP_TRAILING_WHITESPACE
                RESULT_VARIABLE date_failed)
if(date_failed)
    message(FATAL_ERROR "packaging/changelog: cannot read the date '${changelog_date}'")
endif()

# A program of the package: linked as Debian links programs (symbols bound at start-up,
# relocations read-only after) and, in a stripped install (`cmake --install --strip`, and so
# the package), without the compiler's notes either, as Debian's own packages are.
function(roofhop_install_program target dir)
    target_link_options(${target} PRIVATE LINKER:-z,relro LINKER:-z,now)
    install(TARGETS ${target} RUNTIME DESTINATION ${dir})
    install(CODE "
        if(CMAKE_INSTALL_DO_STRIP)
            execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
                            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${dir}/$<TARGET_FILE_NAME:${target}>\"
                            COMMAND_ERROR_IS_FATAL ANY)
        endif()")
endfunction()

roofhop_install_program(roofhop ${ROOFHOP_INSTALL_BINDIR})
# The helper programs the game starts, which it looks for in <prefix>/libexec/roofhop (from
# <prefix>/games and <prefix>/bin alike).
foreach(helper roofhop-fetch)
    if(TARGET ${helper})
        roofhop_install_program(${helper} ${CMAKE_INSTALL_LIBEXECDIR}/roofhop)
    endif()
endforeach()
# The READMEs describe the generators, not the game: they stay in the sources.
install(DIRECTORY content/ DESTINATION ${CMAKE_INSTALL_DATADIR}/roofhop/content
        PATTERN README.md EXCLUDE)
install(FILES ${pkg}/roofhop.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${pkg}/roofhop.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
install(FILES ${pkg}/io.github.roofhop.Roofhop.metainfo.xml
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${pkg}/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Compressed as Debian wants them: the best compression, no name or time in the header.
add_custom_command(OUTPUT ${pkg_out}/changelog.gz
                   COMMAND ${CMAKE_COMMAND} -E copy ${pkg}/changelog ${pkg_out}/changelog
                   COMMAND gzip -9nf ${pkg_out}/changelog
                   DEPENDS ${pkg}/changelog VERBATIM)
set(doc_outputs ${pkg_out}/changelog.gz)
install(FILES ${pkg_out}/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})

# The manual page from the program's own --help and --version, with the sections --help
# does not hold from roofhop.h2m; ctest man_page_flags checks that it lists every flag.
find_program(HELP2MAN help2man)
if(HELP2MAN)
    add_custom_command(OUTPUT ${pkg_out}/roofhop.6 ${pkg_out}/roofhop.6.gz
        COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=${changelog_epoch}
                ${HELP2MAN} --section=6 --no-info
                "--name=one-touch arcade game over a town of rooftops"
                --include=${pkg}/roofhop.h2m --output=${pkg_out}/roofhop.6 $<TARGET_FILE:roofhop>
        COMMAND gzip -9nkf ${pkg_out}/roofhop.6
        DEPENDS roofhop ${pkg}/roofhop.h2m VERBATIM)
    list(APPEND doc_outputs ${pkg_out}/roofhop.6.gz)
    install(FILES ${pkg_out}/roofhop.6.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
    add_test(NAME man_page_flags
             COMMAND Python3::Interpreter ${pkg}/check_flags.py --program $<TARGET_FILE:roofhop>
                     --page ${pkg_out}/roofhop.6 --parser ${CMAKE_CURRENT_SOURCE_DIR}/app/options.cpp)
else()
    message(WARNING "help2man not found: no manual page (./build.sh installs it)")
endif()
add_custom_target(package_docs ALL DEPENDS ${doc_outputs})

add_test(NAME package_metadata
         COMMAND Python3::Interpreter ${pkg}/check_metadata.py --version ${PROJECT_VERSION}
                 --changelog ${pkg}/changelog
                 --metainfo ${pkg}/io.github.roofhop.Roofhop.metainfo.xml
                 --desktop ${pkg}/roofhop.desktop)
add_test(NAME packaging_checks_test COMMAND Python3::Interpreter ${pkg}/tests/checks_test.py)
set_tests_properties(package_metadata packaging_checks_test PROPERTIES
                     ENVIRONMENT PYTHONDONTWRITEBYTECODE=1)

set(CPACK_PACKAGE_NAME roofhop)
set(CPACK_PACKAGE_VENDOR "The Roofhop team")
set(CPACK_PACKAGE_CONTACT "The Roofhop team <team@roofhop.example>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "One-touch side-scrolling arcade game over a town of rooftops")
file(READ ${pkg}/description.txt CPACK_DEBIAN_PACKAGE_DESCRIPTION)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION games)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-comfortaa, fonts-dejavu-core")
# The package's programs without their symbols (no debug package is made).
set(CPACK_STRIP_FILES ON)
set(CPACK_GENERATOR DEB)
include(CPack)
