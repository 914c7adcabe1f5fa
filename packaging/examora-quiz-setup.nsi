; The setup for one user, examora-quiz-VERSION-setup.exe: the programs into the
; user's own programs folder, a Start-menu folder, and an entry in "Installed apps",
; with no administrator asked for. Built by packaging/windows_installers.cmake:
;   makensis -DVERSION=1.0.0 -DFILES=FOLDER -DOUTFILE=SETUP.exe [-DSIGN=COMMAND] THIS
; FILES holds what is installed, as the build stages it. Installed over an older
; version, it replaces that one where it is. The player's quiz folder, in
; Documents, is the programs' own business (examora-quiz-start.exe): nothing here
; makes, changes or removes anything in it.

Unicode true
Target amd64-unicode
RequestExecutionLevel user
SetCompressor /SOLID lzma
ManifestSupportedOS all

!include FileFunc.nsh

!define UNINSTALL_KEY "Software\Microsoft\Windows\CurrentVersion\Uninstall\examora-quiz"
!define MENU "$SMPROGRAMS\Examora Quiz"

; --- Signing -------------------------------------------------------------------
; With a certificate, SIGN is a command that signs the file it is given in place;
; the setup and the uninstaller it writes are then signed as they are made (the
; programs in FILES are signed before, by the build).
!ifdef SIGN
  !finalize '${SIGN} "%1"'
  !uninstfinalize '${SIGN} "%1"'
!endif

Name "Examora Quiz"
OutFile "${OUTFILE}"
InstallDir "$LOCALAPPDATA\Programs\examora-quiz"
; An earlier install is replaced where it is.
InstallDirRegKey HKCU "${UNINSTALL_KEY}" "InstallLocation"
Icon "${FILES}\examora-quiz.ico"
UninstallIcon "${FILES}\examora-quiz.ico"
ShowInstDetails nevershow
ShowUninstDetails nevershow

VIProductVersion "${VERSION}.0"
VIFileVersion "${VERSION}.0"
VIAddVersionKey /LANG=0 "ProductName" "examora-quiz"
VIAddVersionKey /LANG=0 "CompanyName" "examora-quiz developers"
VIAddVersionKey /LANG=0 "FileDescription" "examora-quiz setup: multiple-choice practice quiz"
VIAddVersionKey /LANG=0 "FileVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "ProductVersion" "${VERSION}"
VIAddVersionKey /LANG=0 "LegalCopyright" "MIT License"

Page directory
Page instfiles
UninstPage uninstConfirm
UninstPage instfiles

; Every file installed, in both lists: what the setup puts in, the uninstaller
; takes out, and nothing else.
!macro Files Each
  !insertmacro ${Each} "examora-quiz.exe"
  !insertmacro ${Each} "examora-quiz-check.exe"
  !insertmacro ${Each} "examora-quiz-convert.exe"
  !insertmacro ${Each} "examora-quiz-start.exe"
  !insertmacro ${Each} "quiz.txt"
  !insertmacro ${Each} "aiken-sample.txt"
  !insertmacro ${Each} "gift-sample.txt"
  !insertmacro ${Each} "moodle-sample.xml"
  !insertmacro ${Each} "sheet-sample.csv"
  !insertmacro ${Each} "canvas-sample.zip"
  !insertmacro ${Each} "README.txt"
  !insertmacro ${Each} "LICENSE.txt"
!macroend
!macro Install Name
  File "${FILES}\${Name}"
!macroend
!macro Remove Name
  Delete "$INSTDIR\${Name}"
!macroend

Section
  SetShellVarContext current
  SetOutPath "$INSTDIR"
  !insertmacro Files Install
  WriteUninstaller "$INSTDIR\uninstall.exe"

  ; Each entry starts in the programs' folder, which is always there; the game, the
  ; checker and the folder entry go to the quiz folder through examora-quiz-start.
  CreateDirectory "${MENU}"
  CreateShortcut "${MENU}\Examora Quiz.lnk" "$INSTDIR\examora-quiz-start.exe" "" \
    "$INSTDIR\examora-quiz-start.exe" 0 SW_SHOWNORMAL "" "Play the questions in Documents\Examora Quiz"
  CreateShortcut "${MENU}\Quiz folder.lnk" "$INSTDIR\examora-quiz-start.exe" "--folder" \
    "$SYSDIR\shell32.dll" 3 SW_SHOWMINIMIZED "" "Open Documents\Examora Quiz to edit quiz.txt"
  CreateShortcut "${MENU}\Check quiz.lnk" "$INSTDIR\examora-quiz-start.exe" "--check" \
    "$INSTDIR\examora-quiz-start.exe" 0 SW_SHOWNORMAL "" "Check Documents\Examora Quiz\quiz.txt"
  CreateShortcut "${MENU}\README.lnk" "$INSTDIR\README.txt"

  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayName" "Examora Quiz"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayVersion" "${VERSION}"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "Publisher" "examora-quiz developers"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "URLInfoAbout" "https://examora-quiz.org"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "DisplayIcon" "$INSTDIR\examora-quiz.exe,0"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "InstallLocation" "$INSTDIR"
  WriteRegStr HKCU "${UNINSTALL_KEY}" "UninstallString" '"$INSTDIR\uninstall.exe"'
  WriteRegStr HKCU "${UNINSTALL_KEY}" "QuietUninstallString" '"$INSTDIR\uninstall.exe" /S'
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoModify" 1
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "NoRepair" 1
  ; In kilobytes, as "Installed apps" reads it.
  ${GetSize} "$INSTDIR" "/S=0K" $0 $1 $2
  WriteRegDWORD HKCU "${UNINSTALL_KEY}" "EstimatedSize" $0
SectionEnd

Section Uninstall
  SetShellVarContext current
  !insertmacro Files Remove
  Delete "$INSTDIR\uninstall.exe"
  ; Only when empty: a file of the user's in the programs' folder stays, and so does
  ; it; and the user's own programs folder, which the setup may have made.
  RMDir "$INSTDIR"
  RMDir "$LOCALAPPDATA\Programs"
  Delete "${MENU}\Examora Quiz.lnk"
  Delete "${MENU}\Quiz folder.lnk"
  Delete "${MENU}\Check quiz.lnk"
  Delete "${MENU}\README.lnk"
  RMDir "${MENU}"
  DeleteRegKey HKCU "${UNINSTALL_KEY}"
SectionEnd
