# GoogleTest for a cross build, compiled from the sources Debian's googletest
# package ships: the cross compiler has no libgtest of its own.
set(EXAMORA_GOOGLETEST_SOURCE /usr/src/googletest CACHE PATH
    "GoogleTest sources for cross-built unit tests")
if(EXISTS ${EXAMORA_GOOGLETEST_SOURCE}/CMakeLists.txt)
  # Only the test library: no GoogleMock, and nothing of it in an install or package.
  # The test framework, like the tests, needs no optimisation (cmake/tests.cmake),
  # and it is compiled alike whatever the build type, one file at a time: the
  # Windows release and debug builds then run the very same compiles, and the
  # second takes them from the compiler cache.
  function(examora_add_googletest)
    set(CMAKE_POLICY_DEFAULT_CMP0077 NEW)
    set(BUILD_GMOCK OFF)
    set(INSTALL_GTEST OFF)
    set(CMAKE_UNITY_BUILD OFF)
    string(TOUPPER "${CMAKE_BUILD_TYPE}" type)
    set(CMAKE_CXX_FLAGS_${type} "")
    add_subdirectory(${EXAMORA_GOOGLETEST_SOURCE} ${PROJECT_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
  endfunction()
  examora_add_googletest()
  target_compile_options(gtest PRIVATE -O0)
  target_compile_options(gtest_main PRIVATE -O0)
  if(NOT TARGET GTest::gtest_main)
    add_library(GTest::gtest_main ALIAS gtest_main)
  endif()
else()
  message(STATUS "No GoogleTest sources in ${EXAMORA_GOOGLETEST_SOURCE} (googletest): no tests")
endif()
