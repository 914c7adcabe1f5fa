# Brings the test harness of another build of this project up to date:
#   cmake -D SOURCE=DIR -D BUILD=DIR -D TARGETS=LIST -P build_harness.cmake
# A build folder that is not configured yet is configured as the release preset
# configures it. Several builds may share one harness and be built at once
# (scripts/test-all builds two presets side by side): one at a time builds it.
file(LOCK ${BUILD}.harness-lock GUARD PROCESS TIMEOUT 3600)
if(NOT EXISTS ${BUILD}/CMakeCache.txt)
  execute_process(COMMAND ${CMAKE_COMMAND} -S ${SOURCE} -B ${BUILD} -G Ninja
                          -D CMAKE_BUILD_TYPE=Release
                  COMMAND_ERROR_IS_FATAL ANY)
endif()
execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} --target ${TARGETS}
                COMMAND_ERROR_IS_FATAL ANY)
