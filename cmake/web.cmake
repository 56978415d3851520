# The web page (make web: emcmake cmake): the game on the platform, the shared host code and the web
# host, compiled by emscripten into one .js and one .wasm beside index.html, the level files inside.
# Only what the page needs is built here: no terminal, no window, no tests.
include(ExternalProject)

# What the page is made of, as the native build has it.
file(GLOB PLATFORM_SOURCES CONFIGURE_DEPENDS src/platform/*.cpp)
add_library(zz_platform STATIC ${PLATFORM_SOURCES})
target_include_directories(zz_platform PUBLIC src)
target_compile_definitions(zz_platform PRIVATE ZZ_LEVELS_FROM_BIN="../share/zickzack")
file(GLOB GAME_SOURCES CONFIGURE_DEPENDS
  src/screen/*.cpp src/timing/*.cpp src/startup/*.cpp src/game/*.cpp src/storage/*.cpp src/menus/*.cpp)
list(FILTER GAME_SOURCES EXCLUDE REGEX ".*/startup/(main|recorded_play|web_main)\\.cpp$")
add_library(zz_game STATIC ${GAME_SOURCES})
target_link_libraries(zz_game PUBLIC zz_platform)
target_compile_definitions(zz_game PRIVATE ZZ_VERSION="${PROJECT_VERSION}")
foreach(part signals pacing recording keyboard)
  file(GLOB PART_SOURCES CONFIGURE_DEPENDS src/hosts/${part}/*.cpp)
  add_library(zz_${part} STATIC ${PART_SOURCES})
  target_link_libraries(zz_${part} PUBLIC zz_platform)
endforeach()
target_link_libraries(zz_game PUBLIC zz_signals)
target_link_libraries(zz_recording PUBLIC zz_signals)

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

set(CONSOLE_FONT_DIR /usr/share/consolefonts CACHE PATH "Where the console fonts are")
set(GLYPH_FONTS)
foreach(font FullGreek-VGA16 Uni2-VGA16)
  set(packed ${CONSOLE_FONT_DIR}/${font}.psf.gz)
  if(NOT EXISTS ${packed})
    message(FATAL_ERROR "${packed} not found (Debian package console-setup-linux)")
  endif()
  set(unpacked ${CMAKE_BINARY_DIR}/fonts/${font}.psf)
  add_custom_command(OUTPUT ${unpacked}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/fonts
    COMMAND sh -c "gzip -dc '${packed}' > '${unpacked}'"
    DEPENDS ${packed} VERBATIM)
  list(APPEND GLYPH_FONTS ${unpacked})
endforeach()
set(GLYPH_TABLE ${CMAKE_BINARY_DIR}/generated/vga_glyphs.cpp)
add_custom_command(OUTPUT ${GLYPH_TABLE}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${CMAKE_BINARY_DIR}/generated
  COMMAND ${GLYPH_CONVERTER} ${GLYPH_TABLE} ${GLYPH_FONTS}
  DEPENDS host_tools ${GLYPH_FONTS}
  COMMENT "Converting the VGA glyphs")
file(GLOB DISPLAY_SOURCES CONFIGURE_DEPENDS src/hosts/display/*.cpp)
add_library(zz_display STATIC ${DISPLAY_SOURCES} ${GLYPH_TABLE})
target_link_libraries(zz_display PUBLIC zz_platform)

set(LEVEL_DIR ${CMAKE_BINARY_DIR}/levels)
set(LEVEL_FILES)
foreach(n RANGE 1 17)
  string(LENGTH "${n}" len)
  if(len EQUAL 1)
    set(num "00${n}")
  else()
    set(num "0${n}")
  endif()
  set(out ${LEVEL_DIR}/Level.${num})
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${LEVEL_DIR}
    COMMAND ${LEVEL_COMPILER} ${n} ${CMAKE_SOURCE_DIR}/levels/level${num}.txt ${out}
    DEPENDS host_tools ${CMAKE_SOURCE_DIR}/levels/level${num}.txt
    COMMENT "Compiling level ${n}")
  list(APPEND LEVEL_FILES ${out})
endforeach()
add_custom_target(levels ALL DEPENDS ${LEVEL_FILES})

# The page, alone in page/ so that a server of this directory serves nothing else: index.html,
# zickzack.js (the page's own script first) and zickzack.wasm.
file(GLOB WEB_SOURCES CONFIGURE_DEPENDS src/hosts/web/*.cpp)
set(PAGE_DIR ${CMAKE_SOURCE_DIR}/src/hosts/web/page)
add_executable(zickzack src/startup/web_main.cpp src/startup/recorded_play.cpp ${WEB_SOURCES})
target_link_libraries(zickzack PRIVATE zz_game zz_display zz_keyboard zz_pacing zz_recording)
add_dependencies(zickzack levels)
# Exceptions carry the program's exits; Asyncify lets its busy loops sleep without returning to the
# browser.
target_compile_options(zz_platform PUBLIC -fexceptions)
target_link_options(zickzack PRIVATE
  -fexceptions -sASYNCIFY -sASYNCIFY_STACK_SIZE=65536 -sALLOW_MEMORY_GROWTH -sENVIRONMENT=web
  -sEXPORTED_RUNTIME_METHODS=[FS,addRunDependency,removeRunDependency,stringToUTF8,UTF8ToString]
  -lidbfs.js --pre-js ${PAGE_DIR}/zickzack_page.js
  --embed-file ${LEVEL_DIR}@/zickzack/levels)
set_target_properties(zickzack PROPERTIES SUFFIX ".js" RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/page
  LINK_DEPENDS "${PAGE_DIR}/zickzack_page.js;${LEVEL_FILES}")
configure_file(${PAGE_DIR}/index.html ${CMAKE_BINARY_DIR}/page/index.html COPYONLY)
