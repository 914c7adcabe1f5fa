# Builds the Windows installers of this source again with a newer version, for the
# installers' tests to upgrade to:
#   cmake -D SOURCE=DIR -D BUILD=DIR -D VERSION=V -D SETTINGS=LIST -P build_newer_version.cmake
# SETTINGS are the -D options of the build it is made beside (toolchain, build
# type, compiler launcher). Configured once; brought up to date by each run.
if(NOT EXISTS ${BUILD}/CMakeCache.txt)
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${BUILD} -G Ninja ${SETTINGS}
                          -D EXAMORA_VERSION=${VERSION} -D BUILD_TESTING=OFF --log-level=WARNING
                  COMMAND_ERROR_IS_FATAL ANY)
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} --target windows_installers
                COMMAND_ERROR_IS_FATAL ANY)
