# The ZIP for Windows users: the programs, the sample quiz and the Aiken, GIFT,
# Moodle XML, spreadsheet (CSV) and Canvas export samples, a README and the licence,
# in one folder. Unpacked anywhere, a double-click on examora-quiz.exe
# plays the sample, as Explorer starts a program in its own folder. Only the
# release game goes in; a Debug configuration packs the checker and the texts.
# Another program is one more name in the list below.

install(TARGETS examora-quiz RUNTIME DESTINATION . CONFIGURATIONS Release RelWithDebInfo MinSizeRel None "")
install(TARGETS examora-quiz-check examora-quiz-convert RUNTIME DESTINATION .)

# Text files get CR LF line ends, for every Windows editor.
set(texts ${PROJECT_BINARY_DIR}/zip-texts)
foreach(sample quiz.txt aiken-sample.txt gift-sample.txt moodle-sample.xml)
  configure_file(${PROJECT_SOURCE_DIR}/examples/${sample} ${texts}/${sample} @ONLY
                 NEWLINE_STYLE CRLF)
endforeach()
configure_file(${PROJECT_SOURCE_DIR}/packaging/README-windows.txt ${texts}/README.txt @ONLY
               NEWLINE_STYLE CRLF)
# The licence text, out of the Debian copyright file so that it is written once.
file(READ ${PROJECT_SOURCE_DIR}/packaging/copyright copyright)
string(REGEX MATCH "\nCopyright: ([^\n]*)" _ "${copyright}")
set(holder "${CMAKE_MATCH_1}")
string(REGEX MATCH "\nLicense: MIT\n(.*)$" _ "${copyright}")
string(REGEX REPLACE "\n \\.\n" "\n\n" licence "${CMAKE_MATCH_1}")
string(REGEX REPLACE "(^|\n) " "\\1" licence "${licence}")
file(CONFIGURE OUTPUT ${texts}/LICENSE.txt CONTENT "MIT License\n\nCopyright (c) ${holder}\n\n${licence}"
     NEWLINE_STYLE CRLF)
install(FILES ${texts}/quiz.txt ${texts}/aiken-sample.txt ${texts}/gift-sample.txt
              ${texts}/moodle-sample.xml ${texts}/README.txt ${texts}/LICENSE.txt DESTINATION .)
# The sample sheet is CSV as the converter writes it, CR LF and all, for Excel.
install(FILES ${PROJECT_SOURCE_DIR}/examples/sheet-sample.csv DESTINATION .)
# The Canvas export goes in as it is: an archive, not a text.
install(FILES ${PROJECT_SOURCE_DIR}/examples/canvas-sample.zip DESTINATION .)

set(CPACK_GENERATOR ZIP)
set(CPACK_PACKAGE_NAME examora-quiz)
set(CPACK_PACKAGE_VENDOR "examora-quiz developers")
set(CPACK_PACKAGE_FILE_NAME examora-quiz-${PROJECT_VERSION}-windows-x86_64)
set(CPACK_STRIP_FILES ON)
include(CPack)
include(${PROJECT_SOURCE_DIR}/packaging/windows_installers.cmake)
