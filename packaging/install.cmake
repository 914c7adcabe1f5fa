# What `cmake --install` puts under the prefix, and the Debian package CPack
# builds from it. Only the release program is installed: a Debug configuration
# installs the checker and the data, never the debug game. Windows users get a
# ZIP instead (packaging/windows_zip.cmake).

if(WIN32)
  include(${PROJECT_SOURCE_DIR}/packaging/windows_zip.cmake)
  return()
endif()

include(GNUInstallDirs)

install(TARGETS examora-quiz RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR}
        CONFIGURATIONS Release RelWithDebInfo MinSizeRel None "")
install(TARGETS examora-quiz-check RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
if(EXAMORA_CONVERTER)
  install(TARGETS examora-quiz-convert RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
# The sample bank. Earlier versions played the desktop menu's game in
# ~/.local/share/examora-quiz, which is this very folder for an install into
# ~/.local, so a quiz.txt found here that differs from the sample may be a
# player's edited questions: it is kept, never written over, and the desktop
# launcher carries it to the quiz folder it plays in now.
file(CONFIGURE OUTPUT install-sample.cmake @ONLY CONTENT [[
set(sample_dir "${CMAKE_INSTALL_PREFIX}/@CMAKE_INSTALL_DATADIR@/examora-quiz")
set(installed "$ENV{DESTDIR}${sample_dir}/quiz.txt")
set(sample "@PROJECT_SOURCE_DIR@/examples/quiz.txt")
set(edited FALSE)
if(EXISTS "${installed}" AND NOT IS_DIRECTORY "${installed}")
  file(SHA256 "${installed}" installed_hash)
  file(SHA256 "${sample}" sample_hash)
  if(NOT installed_hash STREQUAL sample_hash)
    set(edited TRUE)
  endif()
endif()
if(edited)
  message(STATUS "Keeping: ${installed} (edited; not replaced by the sample)")
else()
  file(INSTALL "${sample}" DESTINATION "${sample_dir}")
endif()
]])
install(SCRIPT ${PROJECT_BINARY_DIR}/install-sample.cmake)
install(FILES examples/aiken-sample.txt examples/gift-sample.txt examples/moodle-sample.xml
              examples/sheet-sample.csv examples/canvas-sample.zip
        DESTINATION ${CMAKE_INSTALL_DATADIR}/examora-quiz)

# Started from a menu, the game plays in the player's own quiz folder: the desktop
# entry runs a small launcher that sets the folder up (resources/desktop-start.in).
# The launcher finds the game and the sample bank relative to itself, so the prefix
# may still be chosen at install time; the desktop entry needs the launcher's
# absolute path, so it is written when installing.
if(UNIX)
  set(launcher_dir ${CMAKE_INSTALL_LIBEXECDIR}/examora-quiz)
  file(RELATIVE_PATH GAME_FROM_LAUNCHER /prefix/${launcher_dir}
       /prefix/${CMAKE_INSTALL_BINDIR}/examora-quiz)
  file(RELATIVE_PATH SAMPLE_FROM_LAUNCHER /prefix/${launcher_dir}
       /prefix/${CMAKE_INSTALL_DATADIR}/examora-quiz/quiz.txt)
  # The launcher tells the sample as shipped from a player's edited copy by its hash.
  file(SHA256 ${PROJECT_SOURCE_DIR}/examples/quiz.txt SAMPLE_SHA256)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS examples/quiz.txt)
  configure_file(resources/desktop-start.in desktop-start @ONLY)
  install(PROGRAMS ${PROJECT_BINARY_DIR}/desktop-start DESTINATION ${launcher_dir})
  file(CONFIGURE OUTPUT install-desktop-entry.cmake @ONLY CONTENT [[
set(LAUNCHER "${CMAKE_INSTALL_PREFIX}/@launcher_dir@/desktop-start")
if(LAUNCHER MATCHES " ")
  set(LAUNCHER "\"${LAUNCHER}\"")  # a desktop entry quotes a path with blanks
endif()
# Written in a folder of this install's own: installs of one build for other
# prefixes may run at the same time (the tests run some side by side).
string(RANDOM LENGTH 16 run)
set(written "@PROJECT_BINARY_DIR@/installed/${run}")
configure_file("@PROJECT_SOURCE_DIR@/resources/examora-quiz.desktop.in"
               "${written}/examora-quiz.desktop" @ONLY)
file(INSTALL "${written}/examora-quiz.desktop"
     DESTINATION "${CMAKE_INSTALL_PREFIX}/@CMAKE_INSTALL_DATADIR@/applications")
file(REMOVE_RECURSE "${written}")
]])
  install(SCRIPT ${PROJECT_BINARY_DIR}/install-desktop-entry.cmake)
endif()
# The icon is 256 x 233, not square: as it is in pixmaps, which desktops search
# under /usr only, and drawn into a 256 x 256 square by make_icon for the hicolor
# theme's folder, which they search under every prefix (~/.local too).
install(FILES resources/examora-quiz.png DESTINATION ${CMAKE_INSTALL_DATADIR}/pixmaps)
set(square_icon ${PROJECT_BINARY_DIR}/hicolor/examora-quiz.png)
add_custom_command(OUTPUT ${square_icon}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/hicolor
  COMMAND make_icon ${square_icon} 256
  DEPENDS make_icon VERBATIM)
add_custom_target(square_icon ALL DEPENDS ${square_icon})
install(FILES ${square_icon} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/256x256/apps)
install(FILES packaging/copyright DESTINATION ${CMAKE_INSTALL_DOCDIR})

# Man pages and the changelog are installed compressed, as Debian expects;
# -n keeps the archives byte-for-byte reproducible.
find_program(GZIP_PROGRAM gzip)
if(GZIP_PROGRAM)
  set(compressed)
  set(sources man/examora-quiz-check.1 packaging/changelog)
  if(EXAMORA_CONVERTER)
    list(APPEND sources man/examora-quiz-convert.1)
  endif()
  foreach(source IN LISTS sources)
    get_filename_component(name ${source} NAME)
    set(output ${PROJECT_BINARY_DIR}/compressed/${name}.gz)
    add_custom_command(OUTPUT ${output}
      COMMAND ${CMAKE_COMMAND} -E make_directory ${PROJECT_BINARY_DIR}/compressed
      COMMAND ${GZIP_PROGRAM} -9nc ${PROJECT_SOURCE_DIR}/${source} > ${output}
      DEPENDS ${PROJECT_SOURCE_DIR}/${source} VERBATIM)
    list(APPEND compressed ${output})
  endforeach()
  add_custom_target(compressed_docs ALL DEPENDS ${compressed})
  # The game's page names the installed sample and launcher, so it is written for
  # the prefix installed to (/usr in the Debian package), and compressed then.
  file(CONFIGURE OUTPUT install-game-page.cmake @ONLY CONTENT [[
include("@PROJECT_SOURCE_DIR@/man/game_page.cmake")
# Written in a folder of this install's own: installs of one build for other
# prefixes may run at the same time (the tests run some side by side).
string(RANDOM LENGTH 16 run)
set(written "@PROJECT_BINARY_DIR@/installed/${run}")
set(page "${written}/examora-quiz.6")
examora_write_game_page("${page}" "${CMAKE_INSTALL_PREFIX}" "@CMAKE_INSTALL_DATADIR@"
                        "@CMAKE_INSTALL_LIBEXECDIR@")
execute_process(COMMAND "@GZIP_PROGRAM@" -9nc "${page}" OUTPUT_FILE "${page}.gz"
                RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip could not compress ${page}: ${status}")
endif()
file(INSTALL "${page}.gz" DESTINATION "${CMAKE_INSTALL_PREFIX}/@CMAKE_INSTALL_MANDIR@/man6")
file(REMOVE_RECURSE "${written}")
]])
  install(SCRIPT ${PROJECT_BINARY_DIR}/install-game-page.cmake)
  install(FILES ${PROJECT_BINARY_DIR}/compressed/examora-quiz-check.1.gz
          DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  if(EXAMORA_CONVERTER)
    install(FILES ${PROJECT_BINARY_DIR}/compressed/examora-quiz-convert.1.gz
            DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
  endif()
  install(FILES ${PROJECT_BINARY_DIR}/compressed/changelog.gz DESTINATION ${CMAKE_INSTALL_DOCDIR})
else()
  message(STATUS "gzip not found: man pages and changelog are not installed")
endif()

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME examora-quiz)
set(CPACK_PACKAGE_VENDOR "examora-quiz developers")
set(CPACK_PACKAGE_CONTACT "examora-quiz developers <maintainers@examora-quiz.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "multiple-choice practice quiz for the terminal")
set(CPACK_PACKAGE_DESCRIPTION
    "Keep your questions in a plain text file, quiz.txt; examora-quiz loads it,
asks how many questions to play, shuffles them and asks them one by one with
coloured feedback, then shows the score and offers another game.
.
examora-quiz-check reports every mistake in a question file with its line
number. examora-quiz-convert brings questions in from Moodle's Aiken, GIFT
and Moodle XML formats and takes a quiz file out to them. A sample bank of
questions is included.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://examora-quiz.org")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
