# The web page (make web: emcmake cmake): the game on the platform, the shared host code and the web
# host, compiled by emscripten into one .js and one .wasm beside index.html, the level files inside.
# Only what the page needs is built here: no terminal, no window, no tests.
include(ExternalProject)

# The build's own tools run on the building machine: a native build of them beside this one.
set(HOST_TOOLS_DIR ${CMAKE_BINARY_DIR}/host-tools)
set(GLYPH_CONVERTER ${HOST_TOOLS_DIR}/glyph_converter)
set(LEVEL_COMPILER ${HOST_TOOLS_DIR}/level_compiler)
ExternalProject_Add(host_tools
  SOURCE_DIR ${CMAKE_SOURCE_DIR}/cmake/host_tools
  BINARY_DIR ${HOST_TOOLS_DIR}
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  BUILD_BYPRODUCTS ${GLYPH_CONVERTER} ${LEVEL_COMPILER})
set(TOOLS_DEPEND host_tools)
set(GAME_DIR ${CMAKE_BINARY_DIR}/levels)
include(cmake/game_parts.cmake)

# The page, alone in page/ so that a server of this directory serves nothing else: index.html,
# zickzack.js (the page's own scripts first, in this order), zickzack.wasm, offline_worker.js, the
# manifest and the icons.
file(GLOB WEB_SOURCES CONFIGURE_DEPENDS src/hosts/web/*.cpp)
set(PAGE_DIR ${CMAKE_SOURCE_DIR}/src/hosts/web/page)
set(PAGE_SCRIPTS input_queue loading picture input_devices storage recordings)
list(TRANSFORM PAGE_SCRIPTS PREPEND ${PAGE_DIR}/)
list(TRANSFORM PAGE_SCRIPTS APPEND .js)
set(PAGE_SCRIPT_OPTIONS ${PAGE_SCRIPTS})
list(TRANSFORM PAGE_SCRIPT_OPTIONS PREPEND "--pre-js=")
add_executable(zickzack src/programs/web_main.cpp src/programs/live_session.cpp src/programs/recorded_play.cpp ${WEB_SOURCES})
target_link_libraries(zickzack PRIVATE zz_game zz_live zz_keyboard zz_recording)
add_dependencies(zickzack levels)
# Exceptions carry the program's exits; Asyncify lets its busy loops sleep without returning to the
# browser. The stack is set here, not left to emscripten's default, which newer releases cut to
# 64 KiB: the program keeps its large buffers on the heap, and this leaves room for its deepest calls.
target_compile_options(zz_platform PUBLIC -fexceptions)
target_link_options(zickzack PRIVATE
  -fexceptions -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sTOTAL_STACK=1048576 -sALLOW_MEMORY_GROWTH -sENVIRONMENT=web
  -sEXPORTED_RUNTIME_METHODS=[FS,addRunDependency,removeRunDependency,stringToUTF8,UTF8ToString]
  -lidbfs.js ${PAGE_SCRIPT_OPTIONS}
  --embed-file ${GAME_DIR}@/zickzack/levels)
set_target_properties(zickzack PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/page
  LINK_DEPENDS
  "${PAGE_SCRIPTS};${LEVEL_FILES};${PAGE_DIR}/index.html;${PAGE_DIR}/manifest.webmanifest;${PAGE_DIR}/offline_worker.js.in")
configure_file(${PAGE_DIR}/index.html ${CMAKE_BINARY_DIR}/page/index.html COPYONLY)
configure_file(${PAGE_DIR}/manifest.webmanifest ${CMAKE_BINARY_DIR}/page/manifest.webmanifest COPYONLY)
# The game's icon for the tab and for a page installed as an app, painted by a native build of the
# icon painter from the glyphs converted here.
add_custom_target(vga_glyphs DEPENDS ${GLYPH_TABLE})
set(ICON_PAINTER ${CMAKE_BINARY_DIR}/host-icon/icon_painter)
ExternalProject_Add(host_icon
  SOURCE_DIR ${CMAKE_SOURCE_DIR}/cmake/host_icon
  BINARY_DIR ${CMAKE_BINARY_DIR}/host-icon
  CMAKE_ARGS -DCMAKE_BUILD_TYPE=Release -DGLYPH_TABLE=${GLYPH_TABLE}
  DEPENDS vga_glyphs
  BUILD_ALWAYS ON
  INSTALL_COMMAND ""
  BUILD_BYPRODUCTS ${ICON_PAINTER})
set(PAGE_ICONS)
foreach(size 32 192 512)
  list(APPEND PAGE_ICONS ${CMAKE_BINARY_DIR}/page/icons/${size}/zickzack.png)
endforeach()
add_custom_command(OUTPUT ${PAGE_ICONS}
  COMMAND ${ICON_PAINTER} ${CMAKE_BINARY_DIR}/page/icons 32 192 512
  DEPENDS host_icon
  COMMENT "Painting the page's icon")
add_custom_target(page_icons ALL DEPENDS ${PAGE_ICONS})
# The service worker that keeps the page for offline play knows the build by its files' hash.
add_custom_command(TARGET zickzack POST_BUILD
  COMMAND ${CMAKE_COMMAND} -DPAGE_DIR=${CMAKE_BINARY_DIR}/page -DWORKER_IN=${PAGE_DIR}/offline_worker.js.in
    -P ${CMAKE_SOURCE_DIR}/cmake/page_worker.cmake
  COMMENT "Writing the page's service worker")
