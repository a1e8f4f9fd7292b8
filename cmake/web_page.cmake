# The browser build's program and page: roofhop.js/.wasm/.data (the game, its content, the
# browser's settings and the fonts preloaded into the page's file system) and, beside them, the page, the web manifest,
# the service worker and the icons (tools/web/page.py writes those into build-web/).
set_target_properties(roofhop PROPERTIES SUFFIX ".js")
set(ROOFHOP_WEB_FONTS
    /usr/share/fonts/truetype/comfortaa/Comfortaa-Bold.ttf
    /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf)
set(preload "SHELL:--preload-file ${CMAKE_CURRENT_SOURCE_DIR}/content@/content"
    "SHELL:--preload-file ${CMAKE_CURRENT_SOURCE_DIR}/web/settings.json@/web/settings.json")
foreach(font ${ROOFHOP_WEB_FONTS})
    list(APPEND preload "SHELL:--preload-file ${font}@${font}")
endforeach()
# SDL's audio calls these from JavaScript; emcc 3.1.6 does not include them by itself.
file(WRITE ${CMAKE_BINARY_DIR}/library_funcs.json "[\"$autoResumeAudioContext\",\"$dynCall\"]")
target_link_options(roofhop PRIVATE
    ${preload}
    "SHELL:--js-library ${CMAKE_CURRENT_SOURCE_DIR}/web/roofhop_library.js"
    -sENVIRONMENT=web
    -sALLOW_MEMORY_GROWTH=1
    -sINITIAL_MEMORY=33554432
    -sMAXIMUM_MEMORY=268435456
    -sEXIT_RUNTIME=0
    -sEXPORTED_RUNTIME_METHODS=[ccall,UTF8ToString,FS]
    -sEXPORTED_FUNCTIONS=[_main,_malloc,_free,_roofhop_headless]
    -sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_BINARY_DIR}/library_funcs.json)
set_property(TARGET roofhop APPEND PROPERTY LINK_DEPENDS
             ${CMAKE_CURRENT_SOURCE_DIR}/web/roofhop_library.js)
