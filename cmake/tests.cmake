# GoogleTest, and the two kinds of tests the folders define with it:
# - unit tests, built for the platform of the build and run there (under Wine for
#   a Windows build), only when EXAMORA_UNIT_TESTS is on;
# - program tests, which run a built program as a user meets it. Their harness
#   drives the program through fork, pipes and pseudo-terminals, so it is always
#   a program of this machine, and CTest tells it at run time which program to
#   test: its path, whether it is the debug program, and the launcher (Wine) that
#   starts it. One harness thus tests this machine's programs and the Windows
#   ones, and a build that differs only in its programs (the debug ones, the
#   sanitized ones, the Windows ones) tests them with the harness of another build
#   (EXAMORA_HARNESS_BUILD) instead of building the harness again.
# EXAMORA_TESTS tells the folders whether to define tests at all.

set(EXAMORA_TESTS OFF)
if(NOT BUILD_TESTING)
  message(STATUS "BUILD_TESTING is off: no tests")
elseif(EXAMORA_FUZZ)
  message(STATUS "A fuzzing build: no tests")
else()
  if(CMAKE_CROSSCOMPILING)
    include(${CMAKE_CURRENT_LIST_DIR}/cross_googletest.cmake)
  else()
    # Playing needs only a compiler; the tests need GoogleTest (libgtest-dev).
    find_package(GTest)
  endif()
  if(NOT TARGET GTest::gtest_main)
    message(STATUS "GoogleTest not found (libgtest-dev): no tests")
  elseif(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
    message(STATUS "Nothing here runs the cross-built programs: no tests")
  else()
    set(EXAMORA_TESTS ON)
  endif()
endif()
if(NOT EXAMORA_TESTS)
  return()
endif()
if(NOT EXAMORA_UNIT_TESTS)
  message(STATUS "EXAMORA_UNIT_TESTS is off: only the built programs are tested")
endif()
if(CMAKE_CROSSCOMPILING AND NOT EXAMORA_HARNESS_BUILD)
  message(STATUS "EXAMORA_HARNESS_BUILD is not set: the cross-built programs are not "
                 "tested as users meet them, only their unit tests run")
endif()

enable_testing()
include(GoogleTest)

# Test code is compiled without optimisation, whatever the build: optimising the
# test files took most of a build's compile time and gains them nothing. What they
# test (the libraries, the programs) keeps the build's own flags.
add_library(examora_test_code INTERFACE)
target_compile_options(examora_test_code INTERFACE -O0)
# The tables of cases name their rows alike (testing/case_name.h).
target_link_libraries(examora_test_code INTERFACE case_name)

# A cross-built program runs under Wine; the wine fixture starts Wine once for all
# the tests and stops it at the end.
if(EXAMORA_WINE_LAUNCHER)
  add_test(NAME wine_start COMMAND ${EXAMORA_WINE_LAUNCHER} --start)
  add_test(NAME wine_stop COMMAND ${EXAMORA_WINE_LAUNCHER} --stop)
  set_tests_properties(wine_start PROPERTIES FIXTURES_SETUP wine TIMEOUT 120)
  set_tests_properties(wine_stop PROPERTIES FIXTURES_CLEANUP wine)
endif()

# Unit tests: the GoogleTest program `target`, with TEST_PREFIX before its tests'
# names. On this machine each case is a CTest test of its own. Under Wine, and
# under AddressSanitizer, each start of a program costs more than most cases do
# (under AddressSanitizer a tenth of a second, half a second for a program with
# large tables of cases), so such a program's cases run in two halves (GoogleTest's
# own sharding), each half one start of the program and one CTest test: two, so
# that a large program's cases still run side by side.
function(examora_unit_test target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "TEST_PREFIX" "")
  if(NOT CMAKE_CROSSCOMPILING AND NOT EXAMORA_SANITIZE)
    set(prefix)
    if(arg_TEST_PREFIX)
      set(prefix TEST_PREFIX ${arg_TEST_PREFIX})
    endif()
    gtest_discover_tests(${target} ${prefix} DISCOVERY_TIMEOUT 30)
    return()
  endif()
  set(shards 2)
  math(EXPR last "${shards} - 1")
  foreach(shard RANGE ${last})
    set(name ${arg_TEST_PREFIX}${target}_shard_${shard})
    add_test(NAME ${name} COMMAND ${target})
    # A half runs many cases, so it gets longer than a single case would.
    set_tests_properties(${name} PROPERTIES TIMEOUT 900
      ENVIRONMENT "GTEST_TOTAL_SHARDS=${shards};GTEST_SHARD_INDEX=${shard}")
    if(EXAMORA_WINE_LAUNCHER)
      set_tests_properties(${name} PROPERTIES FIXTURES_REQUIRED wine)
    endif()
  endforeach()
endfunction()

# The unit tests of `source` built again as `target` with EXAMORA_PORTABLE_LINE_SCAN:
# the scans that machines without SSE2 use, a word or a byte at a time. x86-64
# always has SSE2, so no build here would compile them otherwise. The scans are in
# headers, so forcing them in the test's own code is enough. Built for this machine
# only: the Windows build's scans are the SSE2 ones its other tests cover. The
# libraries the tests need follow `source`.
function(examora_portable_scan_test target source)
  if(CMAKE_CROSSCOMPILING)
    return()
  endif()
  add_executable(${target} ${source})
  target_compile_definitions(${target} PRIVATE EXAMORA_PORTABLE_LINE_SCAN)
  target_link_libraries(${target} PRIVATE ${ARGN} GTest::gtest_main examora_test_code
                        examora_warnings)
  examora_unit_test(${target} TEST_PREFIX "PortableScan.")
endfunction()

# The harness of another build is brought up to date, and configured the first time
# (as the release preset does), before this build's tests can run on it.
if(EXAMORA_HARNESS_BUILD)
  add_custom_target(harness ALL
    COMMAND ${CMAKE_COMMAND} -D SOURCE=${PROJECT_SOURCE_DIR} -D BUILD=${EXAMORA_HARNESS_BUILD}
            "-D TARGETS=$<TARGET_PROPERTY:harness,HARNESS_TARGETS>"
            -P ${CMAKE_CURRENT_LIST_DIR}/build_harness.cmake
    COMMENT "Building the test harness in ${EXAMORA_HARNESS_BUILD}" VERBATIM)
endif()

# A program of the harness, `target`: built here from SOURCES linked with LIBRARIES
# and compiled with DEFINITIONS, or, with EXAMORA_HARNESS_BUILD, the one that build
# made.
function(examora_harness_executable target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "SOURCES;LIBRARIES;DEFINITIONS")
  if(CMAKE_CROSSCOMPILING AND NOT EXAMORA_HARNESS_BUILD)
    return()  # it cannot be built for the other platform
  endif()
  if(EXAMORA_HARNESS_BUILD)
    add_executable(${target} IMPORTED)
    # It runs here as it is: no emulator in front of it.
    set_target_properties(${target} PROPERTIES
      IMPORTED_LOCATION ${EXAMORA_HARNESS_BUILD}/${target} CROSSCOMPILING_EMULATOR "")
    set_property(TARGET harness APPEND PROPERTY HARNESS_TARGETS ${target})
  else()
    add_executable(${target} ${arg_SOURCES})
    target_link_libraries(${target} PRIVATE ${arg_LIBRARIES} test_support examora_test_code
                          examora_warnings)
    target_compile_definitions(${target} PRIVATE ${arg_DEFINITIONS})
    # The tests run the programs, so building the tests builds them.
    add_dependencies(${target} examora-quiz examora-quiz-check)
    if(EXAMORA_CONVERTER)
      add_dependencies(${target} examora-quiz-convert)
    endif()
  endif()
endfunction()

# The environment that tells the harness what to test: the programs of this build,
# which flavour they are, whether they are sanitized (the harness may not be: the
# sanitized builds test their programs with the release build's), and what starts
# them. A build without expat has no converter, and no test of it.
set(EXAMORA_PROGRAMS_UNDER_TEST
  "EXAMORA_QUIZ_PROGRAM=$<TARGET_FILE:examora-quiz>"
  "EXAMORA_CHECK_PROGRAM=$<TARGET_FILE:examora-quiz-check>"
  "EXAMORA_CONVERT_PROGRAM=$<$<TARGET_EXISTS:examora-quiz-convert>:$<TARGET_FILE:examora-quiz-convert>>"
  "EXAMORA_FLAVOR=$<IF:$<CONFIG:Debug>,debug,release>"
  "EXAMORA_SANITIZED=$<BOOL:${EXAMORA_SANITIZE}>"
  "EXAMORA_TEST_LAUNCHER=${EXAMORA_WINE_LAUNCHER}")

# Program tests: the GoogleTest program `target` (see examora_harness_executable for
# SOURCES, LIBRARIES and DEFINITIONS), its cases run against this build's programs.
#   POSIX_FILTER / WINDOWS_FILTER  the cases that apply to a program of this machine /
#                                  to a Windows program (a GoogleTest filter)
#   TERMINAL regex                 cases that drive a pseudo-terminal: one at a time,
#                                  beside the others
#   SERIAL regex                   cases that measure time: each alone
#   ENVIRONMENT                    more NAME=VALUE for every case
#   FLAVOURED                      the program tested differs in the debug build, so
#                                  the tests run even with EXAMORA_ONLY_FLAVOURED_TESTS
#                                  (without it, a debug twin leaves them to release)
function(examora_program_test target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "FLAVOURED" "POSIX_FILTER;WINDOWS_FILTER;TERMINAL;SERIAL"
                        "SOURCES;LIBRARIES;DEFINITIONS;ENVIRONMENT")
  if(CMAKE_CROSSCOMPILING AND NOT EXAMORA_HARNESS_BUILD)
    return()
  endif()
  if(EXAMORA_ONLY_FLAVOURED_TESTS AND NOT arg_FLAVOURED)
    return()
  endif()
  examora_harness_executable(${target} SOURCES ${arg_SOURCES} DEFINITIONS ${arg_DEFINITIONS}
                             LIBRARIES ${arg_LIBRARIES} GTest::gtest_main)
  set(filter ${arg_POSIX_FILTER})
  set(mode)
  if(WIN32)
    set(filter ${arg_WINDOWS_FILTER})
  endif()
  if(filter)
    set(filter TEST_FILTER ${filter})
  endif()
  if(EXAMORA_HARNESS_BUILD)
    set(mode DISCOVERY_MODE PRE_TEST)  # it is not built here
  endif()
  gtest_discover_tests(${target} ${filter} ${mode} TEST_LIST ${target}_TESTS
                       DISCOVERY_TIMEOUT 30)

  # The cases are known only when CTest lists them, so their properties are set then.
  set(environment ${EXAMORA_PROGRAMS_UNDER_TEST} ${arg_ENVIRONMENT})
  set(properties "ENVIRONMENT [==[${environment}]==]")
  if(WIN32)
    string(APPEND properties " FIXTURES_REQUIRED wine")
  endif()
  set(script "if(DEFINED ${target}_TESTS)\n")
  string(APPEND script "  set_tests_properties(\${${target}_TESTS} PROPERTIES ${properties})\n")
  foreach(kind IN ITEMS TERMINAL SERIAL)
    if(NOT arg_${kind})
      continue()
    endif()
    set(property "RESOURCE_LOCK terminal")
    if(kind STREQUAL "SERIAL")
      set(property "RUN_SERIAL TRUE")
    endif()
    string(APPEND script
      "  foreach(test IN LISTS ${target}_TESTS)\n"
      "    if(test MATCHES [==[${arg_${kind}}]==])\n"
      "      set_tests_properties(\"\${test}\" PROPERTIES ${property})\n"
      "    endif()\n"
      "  endforeach()\n")
  endforeach()
  string(APPEND script "endif()\n")
  file(GENERATE OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/${target}_under_test.cmake CONTENT "${script}")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES
               ${CMAKE_CURRENT_BINARY_DIR}/${target}_under_test.cmake)
endfunction()
