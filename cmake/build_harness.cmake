# Brings the test harness of another build of this project up to date:
#   cmake -D SOURCE=DIR -D BUILD=DIR -D TARGETS=LIST -P build_harness.cmake
# A build folder that is not configured yet is configured as the release preset
# configures it.
if(NOT EXISTS ${BUILD}/CMakeCache.txt)
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${BUILD} -G Ninja
                          -D CMAKE_BUILD_TYPE=Release
                  COMMAND_ERROR_IS_FATAL ANY)
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} --target ${TARGETS}
                COMMAND_ERROR_IS_FATAL ANY)
