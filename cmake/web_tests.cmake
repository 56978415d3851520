# The web page's end-to-end tests and benchmarks in headless Chromium (Selenium through
# chromium-driver): built where emscripten, Chromium, its driver and Python's Selenium are installed.
# The page is built here too, by emscripten, in web/ of this build.
find_program(EMCMAKE_PROGRAM emcmake)
find_program(CHROMIUM_PROGRAM NAMES chromium chromium-browser)
find_program(CHROMEDRIVER_PROGRAM chromedriver)
# Debian's Python, which has Debian's Selenium (another python3 may come first in PATH).
find_program(SYSTEM_PYTHON python3 PATHS /usr/bin NO_DEFAULT_PATH)
set(SELENIUM_FOUND FALSE)
if(SYSTEM_PYTHON)
  execute_process(COMMAND ${SYSTEM_PYTHON} -c "import selenium" RESULT_VARIABLE selenium_missing
                  OUTPUT_QUIET ERROR_QUIET)
  if(selenium_missing EQUAL 0)
    set(SELENIUM_FOUND TRUE)
  endif()
endif()

if(EMCMAKE_PROGRAM AND CHROMIUM_PROGRAM AND CHROMEDRIVER_PROGRAM AND SELENIUM_FOUND)
  include(ExternalProject)
  set(WEB_PAGE_DIR ${CMAKE_BINARY_DIR}/web)
  # Debian's emscripten finds its JavaScript modules in Debian's node module directory.
  set(EMSCRIPTEN_ENV ${CMAKE_COMMAND} -E env NODE_PATH=/usr/share/nodejs)
  ExternalProject_Add(web_page
    SOURCE_DIR ${CMAKE_SOURCE_DIR}
    BINARY_DIR ${WEB_PAGE_DIR}
    CONFIGURE_COMMAND ${EMSCRIPTEN_ENV} ${EMCMAKE_PROGRAM} ${CMAKE_COMMAND} -S <SOURCE_DIR> -B <BINARY_DIR> -G Ninja
      -DCMAKE_BUILD_TYPE=Release -DZZ_WARNINGS_AS_ERRORS=${ZZ_WARNINGS_AS_ERRORS}
    BUILD_COMMAND ${EMSCRIPTEN_ENV} ${CMAKE_COMMAND} --build <BINARY_DIR>
    BUILD_ALWAYS ON
    INSTALL_COMMAND ""
    USES_TERMINAL_BUILD ON)

  add_executable(zz_web_rasterise tests/web/rasterise_screen.cpp)
  target_link_libraries(zz_web_rasterise PRIVATE zz_display)
  add_dependencies(zz_web_rasterise web_page zickzack levels)

  set(WEB_E2E_TESTS
    MenuOnTheCanvasIsTheWindowsPicture PictureAsLargeAsFitsAt4To3 OnAPhoneUprightAndAcross
    FullScreenIsAt4To3CentredOnBlack TheDialogsLettersAreKeysOfThePad TabLeadsToTheControlsAndTheMessagesAreAnnounced
    TheCanvasIsThePictureScaledSharpInTheScreensPixels
    OnePlayerGameByKeysStepsAndIsAbandoned TheProgramsPointerShowsOnceAMouseMoved ClickOnAMenuItem TapOnAMenuItem
    AHiddenTabStandsStill AGameWithoutAKeyboard LeavingShowsTheEndAndStartsAgain RuntimeErrorShowsOnTheCanvas
    ASecondTabWaitsForTheFirst ASecondTabWaitsForTheFirstOverPlainHttp AFrozenTabKeepsNothingOverASecondTabsSaves
    ATabBackFromTheCacheKeepsNothingOverASecondTabsSaves ATabBackFromTheCacheHoldsOnWhereNoneTookOver
    AStoreRefusedIsToldOnThePage
    ALoadingLineWhileTheFilesCome ThePagePlaysOffline TheTabAndTheInstalledAppShowTheGamesIcon
    AFailedLoadIsToldInGerman WithoutJavaScriptThePageSaysSo
    GoldenRecordingReplaysToItsEnd
    AReplayIsSaidToRunUntilItEnds AReplayPausedIsSaidToBe TheTempoChosenLeavesTheKeysToTheGame ARecordingTooLargeIsRefusedUnread
    AnEmptyRecordingIsRefusedByTheNameItHad
    ARecordingOfAnotherVersionIsRefused SessionDownloadedFromThePageReplaysInTheTerminal HighScoreStaysAfterReload)
  foreach(test ${WEB_E2E_TESTS})
    add_test(NAME WebPage.${test}
      COMMAND ${SYSTEM_PYTHON} ${CMAKE_SOURCE_DIR}/tests/web/web_e2e.py --page ${WEB_PAGE_DIR}/page
        --rasterise $<TARGET_FILE:zz_web_rasterise> --zickzack $<TARGET_FILE:zickzack> --levels ${GAME_DIR}
        --golden ${CMAKE_SOURCE_DIR}/tests/golden WebPage.test_${test})
    set_tests_properties(WebPage.${test} PROPERTIES LABELS "e2e;web" TIMEOUT 180)
  endforeach()
else()
  message(STATUS "emscripten, chromium, chromium-driver or python3-selenium not found: the web page's tests "
                 "and benchmarks are not built (Debian packages emscripten chromium chromium-driver python3-selenium)")
endif()

# make bench: the page's figures beside the other hosts', the window host's measured again in the
# same run for the ratio where it is built.
if(TARGET web_page)
  set(window_bench "")
  if(TARGET zz_bench AND TARGET zz_xvfb)
    set(window_bench $<TARGET_FILE:zz_bench>)
  endif()
  add_custom_target(web_bench
    COMMAND ${SYSTEM_PYTHON} ${CMAKE_SOURCE_DIR}/bench/web_bench.py ${WEB_PAGE_DIR}/page ${window_bench}
    DEPENDS web_page USES_TERMINAL)
endif()
