# The Windows installers, built beside the ZIP into the build folder:
# - examora-quiz-VERSION-setup.exe (NSIS, packaging/examora-quiz-setup.nsi), for one
#   user and no administrator: into %LOCALAPPDATA%\Programs\examora-quiz;
# - examora-quiz-VERSION-x64.msi (wixl, packaging/examora-quiz.wxs), for every user
#   of a computer, as IT deploys it: into Program Files.
# Both hold the ZIP's files and examora-quiz-start.exe, which the Start-menu
# entries run to play, check or open the player's quiz folder in Documents. Only a
# release build makes them: the debug game is never shipped.
# makensis (nsis) and wixl (wixl) are looked for here; without one, its installer
# is left out with a message.

if(CMAKE_BUILD_TYPE STREQUAL "Debug")
  return()
endif()
find_program(EXAMORA_MAKENSIS makensis)
find_program(EXAMORA_WIXL wixl)
if(NOT EXAMORA_MAKENSIS)
  message(STATUS "makensis not found (nsis): the Windows setup is not built")
endif()
if(NOT EXAMORA_WIXL)
  message(STATUS "wixl not found (wixl): the Windows MSI is not built")
endif()
if(NOT EXAMORA_MAKENSIS AND NOT EXAMORA_WIXL)
  return()
endif()

# --- Signing -------------------------------------------------------------------
# Nothing is signed: there is no certificate here, so Windows' SmartScreen warns
# before the first start of a download (README.txt says what to click). A build
# that has one sets EXAMORA_SIGN_COMMAND to a command that signs, in place, the
# file named after it (a script around osslsigncode or signtool). It is run on each
# program before the installers take it in, on the NSIS setup and the uninstaller
# it writes (through the script's SIGN), and on the MSI.
set(EXAMORA_SIGN_COMMAND "" CACHE STRING
    "A command that signs the Windows file named after it in place (empty: nothing is signed)")

# --- What both installers take in ------------------------------------------------
# The programs stripped (as CPack strips the ZIP's), the other files of the ZIP
# (packaging/windows_zip.cmake), the icon. A file added to the ZIP is added here and
# to both scripts' lists; the tests expect every file staged here but the icon.
set(staged ${PROJECT_BINARY_DIR}/installer-files)
set(programs examora-quiz examora-quiz-check examora-quiz-convert examora-quiz-start)
set(texts quiz.txt aiken-sample.txt gift-sample.txt moodle-sample.xml README.txt LICENSE.txt)
set(stage_commands COMMAND ${CMAKE_COMMAND} -E rm -rf ${staged}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${staged})
foreach(program IN LISTS programs)
  list(APPEND stage_commands
       COMMAND ${CMAKE_STRIP} -o ${staged}/${program}.exe $<TARGET_FILE:${program}>)
  if(EXAMORA_SIGN_COMMAND)
    list(APPEND stage_commands COMMAND ${EXAMORA_SIGN_COMMAND} ${staged}/${program}.exe)
  endif()
endforeach()
foreach(text IN LISTS texts)
  list(APPEND stage_commands COMMAND ${CMAKE_COMMAND} -E copy ${PROJECT_BINARY_DIR}/zip-texts/${text} ${staged}/)
endforeach()
set(samples ${PROJECT_SOURCE_DIR}/examples/sheet-sample.csv
            ${PROJECT_SOURCE_DIR}/examples/canvas-sample.zip)
list(APPEND stage_commands COMMAND ${CMAKE_COMMAND} -E copy ${samples} ${staged}/)
list(APPEND stage_commands COMMAND ${CMAKE_COMMAND} -E copy
     ${PROJECT_BINARY_DIR}/resources/examora-quiz.ico ${staged}/)
list(APPEND stage_commands COMMAND ${CMAKE_COMMAND} -E touch ${staged}/.staged)
list(TRANSFORM texts PREPEND ${PROJECT_BINARY_DIR}/zip-texts/ OUTPUT_VARIABLE text_files)
add_custom_command(OUTPUT ${staged}/.staged ${stage_commands}
  DEPENDS ${programs} ${text_files} ${samples} windows_icon
  COMMENT "Staging the files of the Windows installers" VERBATIM)

add_custom_target(windows_installers ALL)
set(EXAMORA_WINDOWS_SETUP "")
set(EXAMORA_WINDOWS_MSI "")

if(EXAMORA_MAKENSIS)
  set(EXAMORA_WINDOWS_SETUP ${PROJECT_BINARY_DIR}/examora-quiz-${PROJECT_VERSION}-setup.exe)
  set(script ${PROJECT_SOURCE_DIR}/packaging/examora-quiz-setup.nsi)
  set(nsis_sign)
  if(EXAMORA_SIGN_COMMAND)
    list(JOIN EXAMORA_SIGN_COMMAND " " sign)
    set(nsis_sign "-DSIGN=${sign}")
  endif()
  add_custom_command(OUTPUT ${EXAMORA_WINDOWS_SETUP}
    COMMAND ${EXAMORA_MAKENSIS} -V2 -INPUTCHARSET UTF8 -DVERSION=${PROJECT_VERSION}
            -DFILES=${staged} -DOUTFILE=${EXAMORA_WINDOWS_SETUP} ${nsis_sign} ${script}
    DEPENDS ${staged}/.staged ${script}
    COMMENT "Building the Windows setup with NSIS" VERBATIM)
  add_custom_target(windows_setup DEPENDS ${EXAMORA_WINDOWS_SETUP})
  add_dependencies(windows_installers windows_setup)
endif()

if(EXAMORA_WIXL)
  set(EXAMORA_WINDOWS_MSI ${PROJECT_BINARY_DIR}/examora-quiz-${PROJECT_VERSION}-x64.msi)
  set(script ${PROJECT_SOURCE_DIR}/packaging/examora-quiz.wxs)
  # A product code of each version's own, the same whenever that version is built,
  # drawn from the upgrade code that every version shares.
  string(UUID product_code NAMESPACE 657161B6-3991-4ACA-93BC-CBE952281ED5
         NAME "examora-quiz ${PROJECT_VERSION}" TYPE SHA1 UPPER)
  set(sign_msi)
  if(EXAMORA_SIGN_COMMAND)
    set(sign_msi COMMAND ${EXAMORA_SIGN_COMMAND} ${EXAMORA_WINDOWS_MSI})
  endif()
  # wixl finds the files named in the script in the folder it runs in.
  add_custom_command(OUTPUT ${EXAMORA_WINDOWS_MSI}
    COMMAND ${EXAMORA_WIXL} -a x64 -D Version=${PROJECT_VERSION} -D ProductCode={${product_code}}
            -o ${EXAMORA_WINDOWS_MSI} ${script}
    ${sign_msi}
    WORKING_DIRECTORY ${staged}
    DEPENDS ${staged}/.staged ${script}
    COMMENT "Building the Windows MSI with wixl" VERBATIM)
  add_custom_target(windows_msi DEPENDS ${EXAMORA_WINDOWS_MSI})
  add_dependencies(windows_installers windows_msi)
endif()

# --- Tests ---------------------------------------------------------------------
# Each installer is installed, played, upgraded to a newer build and removed under
# Wine, in a prefix of its test's own (packaging/windows_installers_test.py). The
# newer build is this source built again as far as its installers, with the next
# version (EXAMORA_VERSION), in newer-version/.
if(NOT EXAMORA_TESTS OR NOT EXAMORA_WINE_LAUNCHER OR EXAMORA_ONLY_FLAVOURED_TESTS)
  return()
endif()
find_program(EXAMORA_PYTHON python3)
math(EXPR newer_patch "${PROJECT_VERSION_PATCH} + 1")
if(NOT EXAMORA_PYTHON)
  message(STATUS "python3 not found: the Windows installers are not tested")
  return()
elseif(newer_patch GREATER 65535)
  message(STATUS "No version after ${PROJECT_VERSION}: the Windows installers are not tested")
  return()
endif()
set(newer_version ${PROJECT_VERSION_MAJOR}.${PROJECT_VERSION_MINOR}.${newer_patch})
set(newer ${PROJECT_BINARY_DIR}/newer-version)
set(settings -D CMAKE_TOOLCHAIN_FILE=${CMAKE_TOOLCHAIN_FILE} -D CMAKE_BUILD_TYPE=${CMAKE_BUILD_TYPE}
             -D CMAKE_CXX_COMPILER_LAUNCHER=${CMAKE_CXX_COMPILER_LAUNCHER}
             -D CMAKE_UNITY_BUILD=${CMAKE_UNITY_BUILD})
add_custom_target(newer_installers ALL
  COMMAND ${CMAKE_COMMAND} -D SOURCE=${PROJECT_SOURCE_DIR} -D BUILD=${newer}
          -D VERSION=${newer_version} "-D SETTINGS=${settings}"
          -P ${PROJECT_SOURCE_DIR}/packaging/build_newer_version.cmake
  COMMENT "Building the Windows installers again as version ${newer_version}, to test an upgrade"
  VERBATIM)

foreach(kind setup msi)
  if(kind STREQUAL "setup")
    set(old ${EXAMORA_WINDOWS_SETUP})
    set(new ${newer}/examora-quiz-${newer_version}-setup.exe)
  else()
    set(old ${EXAMORA_WINDOWS_MSI})
    set(new ${newer}/examora-quiz-${newer_version}-x64.msi)
  endif()
  if(NOT old)
    continue()
  endif()
  add_test(NAME windows_${kind}_installs
    COMMAND ${EXAMORA_PYTHON} ${PROJECT_SOURCE_DIR}/packaging/windows_installers_test.py
            --kind ${kind} --wine ${EXAMORA_WINE64} --wineserver ${EXAMORA_WINESERVER}
            --old ${old} --old-files ${staged} --old-version ${PROJECT_VERSION}
            --new ${new} --new-files ${newer}/installer-files --new-version ${newer_version})
  set_tests_properties(windows_${kind}_installs PROPERTIES TIMEOUT 600)
endforeach()
