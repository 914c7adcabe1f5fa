# The game's manual page names where the sample bank and the desktop launcher are
# installed, and the prefix is chosen as late as `cmake --install --prefix`: so the
# page is written from examora-quiz.6.in when installing (packaging/install.cmake),
# and when configuring for the test that renders it (man/CMakeLists.txt).

# Writes the game's page to OUTPUT, naming the paths under PREFIX; DATADIR and
# LIBEXECDIR are GNUInstallDirs' (relative to PREFIX, or absolute).
function(examora_write_game_page output prefix datadir libexecdir)
  cmake_path(APPEND prefix "${datadir}" examora-quiz quiz.txt OUTPUT_VARIABLE sample)
  cmake_path(APPEND prefix "${libexecdir}" examora-quiz desktop-start OUTPUT_VARIABLE launcher)
  foreach(path IN ITEMS sample launcher)
    cmake_path(NORMAL_PATH ${path})
    # As roff reads them: a backslash and a hyphen stand for themselves, and a
    # double quote does not end the macro's quoted argument.
    string(REPLACE "\\" "\\e" ${path} "${${path}}")
    string(REPLACE "-" "\\-" ${path} "${${path}}")
    string(REPLACE "\"" "\\(dq" ${path} "${${path}}")
  endforeach()
  set(EXAMORA_SAMPLE_PATH "${sample}")
  set(EXAMORA_LAUNCHER_PATH "${launcher}")
  configure_file("${CMAKE_CURRENT_FUNCTION_LIST_DIR}/examora-quiz.6.in" "${output}" @ONLY)
endfunction()
