# The Windows programs: their resources, and running them under Wine here.

# --- Resources: the icon, the manifest and the version -------------------------
# windres writes no dependency file, so each resource script names what it reads
# through OBJECT_DEPENDS: editing a picture or the manifest rebuilds it.
include(CheckLanguage)
check_language(RC)
if(CMAKE_RC_COMPILER)
  enable_language(RC)
  set(resources ${PROJECT_BINARY_DIR}/resources)
  set(manifest ${PROJECT_SOURCE_DIR}/resources/examora-quiz.manifest)
  # The picture itself, then the square sizes Windows draws in title bars, the
  # taskbar and folder views, drawn from it by resources/make_icon.cpp.
  set(pictures ${PROJECT_SOURCE_DIR}/resources/examora-quiz.png)
  foreach(size 16 24 32 48)
    list(APPEND pictures ${PROJECT_SOURCE_DIR}/resources/examora-quiz-${size}.png)
  endforeach()
  add_custom_command(OUTPUT ${resources}/examora-quiz.ico
    COMMAND sh ${PROJECT_SOURCE_DIR}/resources/make_ico.sh ${resources}/examora-quiz.ico ${pictures}
    DEPENDS ${pictures} ${PROJECT_SOURCE_DIR}/resources/make_ico.sh VERBATIM)
  # Who holds the copyright, as the licence in the ZIP says.
  file(READ ${PROJECT_SOURCE_DIR}/packaging/copyright copyright)
  string(REGEX MATCH "\nCopyright: ([^\n]*)" _ "${copyright}")
  set(EXAMORA_COPYRIGHT_HOLDER "${CMAKE_MATCH_1}")
else()
  message(STATUS "No resource compiler (windres, binutils-mingw-w64): "
                 "the Windows programs carry no icon, manifest or version")
endif()

# Gives a Windows program its manifest and its version resource, which Explorer's
# Properties show (DESCRIPTION is the program's line there); with ICON_UNLESS_DEBUG
# also the icon, except in the Debug configuration.
function(windows_resources target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "ICON_UNLESS_DEBUG" "DESCRIPTION" "")
  if(NOT CMAKE_RC_COMPILER)
    return()
  endif()
  set(resources ${PROJECT_BINARY_DIR}/resources)
  set(manifest ${PROJECT_SOURCE_DIR}/resources/examora-quiz.manifest)
  set(v ${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0)
  # 24 is RT_MANIFEST, and 1 the manifest a program is started with; 0x40004 is
  # VOS_NT_WINDOWS32, type 1 VFT_APP; 0x409 1200 is US English in UTF-16.
  set(script "1 24 \"${manifest}\"
1 VERSIONINFO
FILEVERSION ${v}
PRODUCTVERSION ${v}
FILEOS 0x40004
FILETYPE 0x1
BEGIN
  BLOCK \"StringFileInfo\"
  BEGIN
    BLOCK \"040904B0\"
    BEGIN
      VALUE \"CompanyName\", \"examora-quiz developers\"
      VALUE \"FileDescription\", \"${arg_DESCRIPTION}\"
      VALUE \"FileVersion\", \"${PROJECT_VERSION}\"
      VALUE \"InternalName\", \"${target}\"
      VALUE \"LegalCopyright\", \"Copyright (c) ${EXAMORA_COPYRIGHT_HOLDER}; MIT License\"
      VALUE \"OriginalFilename\", \"${target}.exe\"
      VALUE \"ProductName\", \"examora-quiz\"
      VALUE \"ProductVersion\", \"${PROJECT_VERSION}\"
    END
  END
  BLOCK \"VarFileInfo\"
  BEGIN
    VALUE \"Translation\", 0x409, 1200
  END
END
")
  file(CONFIGURE OUTPUT ${resources}/${target}.rc CONTENT "${script}")
  set_source_files_properties(${resources}/${target}.rc PROPERTIES OBJECT_DEPENDS ${manifest})
  if(arg_ICON_UNLESS_DEBUG)
    file(CONFIGURE OUTPUT ${resources}/${target}-icon.rc
         CONTENT "1 ICON \"${resources}/examora-quiz.ico\"\n${script}")
    set_source_files_properties(${resources}/${target}-icon.rc PROPERTIES
      OBJECT_DEPENDS "${manifest};${resources}/examora-quiz.ico")
    target_sources(${target} PRIVATE ${resources}/examora-quiz.ico
      $<IF:$<CONFIG:Debug>,${resources}/${target}.rc,${resources}/${target}-icon.rc>)
  else()
    target_sources(${target} PRIVATE ${resources}/${target}.rc)
  endif()
endfunction()

# --- Wine ----------------------------------------------------------------------
# Debian keeps the wine64 loader in Wine's own folder, off PATH.
find_program(EXAMORA_WINE64 wine64 PATHS /usr/lib/wine /usr/lib64/wine NO_CMAKE_FIND_ROOT_PATH)
find_program(EXAMORA_WINESERVER NAMES wineserver wineserver64
             PATHS /usr/lib/wine /usr/lib64/wine NO_CMAKE_FIND_ROOT_PATH)
find_program(EXAMORA_FLOCK flock)
if(EXAMORA_WINE64 AND EXAMORA_WINESERVER AND EXAMORA_FLOCK)
  set(EXAMORA_WINE_LAUNCHER ${PROJECT_BINARY_DIR}/wine/run-wine)
  set(WINE_PREFIX ${PROJECT_BINARY_DIR}/wine/prefix)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/run-wine.in ${EXAMORA_WINE_LAUNCHER}
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                  WORLD_READ WORLD_EXECUTE @ONLY)
  if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${EXAMORA_WINE_LAUNCHER})
  endif()
else()
  message(STATUS "Wine (wine64, wine) not found: the Windows programs are built but not tested")
endif()

# The tests of the Windows build: the unit tests run under Wine (defined with the
# others), the programs' resources, and the end-to-end tests, which drive a
# program through fork and a pseudo-terminal and so are built for this machine by
# a second configure of this tree.
function(windows_program_tests)
  if(NOT EXAMORA_WINE_LAUNCHER)
    return()
  endif()
  add_test(NAME wine_start COMMAND ${EXAMORA_WINE_LAUNCHER} --start)
  add_test(NAME wine_stop COMMAND ${EXAMORA_WINE_LAUNCHER} --stop)
  set_tests_properties(wine_start PROPERTIES FIXTURES_SETUP wine TIMEOUT 120)
  set_tests_properties(wine_stop PROPERTIES FIXTURES_CLEANUP wine)

  add_executable(resources_test resources/resources_windows_test.cpp)
  target_link_libraries(resources_test PRIVATE GTest::gtest_main examora_warnings version)
  target_compile_definitions(resources_test PRIVATE
    EXAMORA_QUIZ_PROGRAM="$<TARGET_FILE:examora-quiz>"
    EXAMORA_CHECK_PROGRAM="$<TARGET_FILE:examora-quiz-check>"
    EXAMORA_CONVERT_PROGRAM="$<TARGET_FILE:examora-quiz-convert>"
    EXAMORA_VERSION="${PROJECT_VERSION}"
    EXAMORA_DEBUG_PROGRAM=$<BOOL:$<CONFIG:Debug>>
    EXAMORA_ICON="${PROJECT_SOURCE_DIR}/resources/examora-quiz.png"
    EXAMORA_MANIFEST="${PROJECT_SOURCE_DIR}/resources/examora-quiz.manifest")
  add_dependencies(resources_test examora-quiz examora-quiz-check examora-quiz-convert)
  gtest_discover_tests(resources_test DISCOVERY_TIMEOUT 120 PROPERTIES FIXTURES_REQUIRED wine)

  include(ExternalProject)
  set(harness ${PROJECT_BINARY_DIR}/host-harness)
  ExternalProject_Add(host_harness
    SOURCE_DIR ${PROJECT_SOURCE_DIR}
    BINARY_DIR ${harness}
    CMAKE_ARGS
      -DCMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
      -DEXAMORA_HARNESS_ONLY=ON
      -DEXAMORA_BENCHMARKS=OFF
      -DEXAMORA_QUIZ_UNDER_TEST=$<TARGET_FILE:examora-quiz>
      -DEXAMORA_CHECK_UNDER_TEST=$<TARGET_FILE:examora-quiz-check>
      -DEXAMORA_CONVERT_UNDER_TEST=$<TARGET_FILE:examora-quiz-convert>
      -DEXAMORA_TEST_LAUNCHER=${EXAMORA_WINE_LAUNCHER}
    INSTALL_COMMAND ""
    BUILD_ALWAYS ON
    DEPENDS examora-quiz examora-quiz-check examora-quiz-convert)
  # Its tests run with this build's own.
  file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/host-harness-tests.cmake CONTENT
"if(EXISTS \"${harness}/CTestTestfile.cmake\")
  include(\"${harness}/CTestTestfile.cmake\")
else()
  add_test(host_harness_NOT_BUILT \"${CMAKE_COMMAND}\" -E false)
endif()
")
  set_property(DIRECTORY ${PROJECT_SOURCE_DIR} APPEND PROPERTY TEST_INCLUDE_FILES
               ${PROJECT_BINARY_DIR}/host-harness-tests.cmake)
endfunction()
