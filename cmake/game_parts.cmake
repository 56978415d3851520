# The game and the code every host shares, for the native build and the web page's alike. The
# build steps' own tools are named by the including build: GLYPH_CONVERTER and LEVEL_COMPILER (targets
# of this build, or programs built for the building machine), TOOLS_DEPEND (what to wait for), and
# GAME_DIR, where the level files are compiled into.

# The emulated PC.
file(GLOB PLATFORM_SOURCES CONFIGURE_DEPENDS src/platform/*.cpp)
add_library(zz_platform STATIC ${PLATFORM_SOURCES})
target_include_directories(zz_platform PUBLIC src)

# The game code proper: everything the DOS program was, host-independent. The program entries
# (src/programs/) are each program's own.
file(GLOB GAME_SOURCES CONFIGURE_DEPENDS
  src/screen/*.cpp src/timing/*.cpp src/startup/*.cpp src/game/*.cpp src/storage/*.cpp src/menus/*.cpp)
add_library(zz_game STATIC ${GAME_SOURCES})
target_link_libraries(zz_game PUBLIC zz_platform)
target_compile_definitions(zz_game PRIVATE ZZ_VERSION="${PROJECT_VERSION}")

# The pacing of emulated time by the wall clock, shared by the hosts that play in real time.
file(GLOB PACING_SOURCES CONFIGURE_DEPENDS src/hosts/pacing/*.cpp)
add_library(zz_pacing STATIC ${PACING_SOURCES})
target_link_libraries(zz_pacing PUBLIC zz_platform)

# The live core of the hosts that play in real time: the pacing, the pointer's reports and the screen's
# timeline around a front end.
file(GLOB LIVE_SOURCES CONFIGURE_DEPENDS src/hosts/live/*.cpp)
add_library(zz_live STATIC ${LIVE_SOURCES})
target_link_libraries(zz_live PUBLIC zz_pacing zz_display)

# Sessions recorded and replayed, around any host.
file(GLOB RECORDING_SOURCES CONFIGURE_DEPENDS src/hosts/recording/*.cpp)
add_library(zz_recording STATIC ${RECORDING_SOURCES})
target_link_libraries(zz_recording PUBLIC zz_platform)

# The PC keyboard for the hosts that get keys by their place on the keyboard (a window, a browser).
file(GLOB KEYBOARD_SOURCES CONFIGURE_DEPENDS src/hosts/keyboard/*.cpp)
add_library(zz_keyboard STATIC ${KEYBOARD_SOURCES})
target_link_libraries(zz_keyboard PUBLIC zz_platform)

# The VGA picture of the text screen, shared by the hosts that draw pixels: the rasteriser, with the
# glyphs converted at build time from Debian's console fonts (package console-setup-linux): the first
# font that has a character gives its glyph.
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
  DEPENDS ${TOOLS_DEPEND} ${GLYPH_FONTS}
  COMMENT "Converting the VGA glyphs")
file(GLOB DISPLAY_SOURCES CONFIGURE_DEPENDS src/hosts/display/*.cpp)
add_library(zz_display STATIC ${DISPLAY_SOURCES} ${GLYPH_TABLE})
target_link_libraries(zz_display PUBLIC zz_platform)

# Level files: compiled from the readable layouts into GAME_DIR.
set(LEVEL_FILES)
foreach(n RANGE 1 17)
  string(LENGTH "${n}" len)
  if(len EQUAL 1)
    set(num "00${n}")
  else()
    set(num "0${n}")
  endif()
  set(src ${CMAKE_SOURCE_DIR}/levels/level${num}.txt)
  set(out ${GAME_DIR}/Level.${num})
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${GAME_DIR}
    COMMAND ${LEVEL_COMPILER} ${n} ${src} ${out}
    DEPENDS ${TOOLS_DEPEND} ${src}
    COMMENT "Compiling level ${n}")
  list(APPEND LEVEL_FILES ${out})
endforeach()
add_custom_target(levels ALL DEPENDS ${LEVEL_FILES})
