# The Windows programs: their resources, and running them under Wine here.

# The Windows API without the parts no program here calls (sockets, OLE, the
# common dialogs...): windows.h alone was most of a Windows file's compile time.
# What else a file needs (shellapi.h) it includes itself.
add_compile_definitions(WIN32_LEAN_AND_MEAN)

# --- Resources: the icon, the manifest and the version -------------------------
# windres writes no dependency file, so each resource script names what it reads
# through OBJECT_DEPENDS: editing a picture or the manifest rebuilds it. The
# programs are defined in folders of their own, so the icon is made by a target
# (windows_icon) that they wait for.
include(CheckLanguage)
check_language(RC)
if(CMAKE_RC_COMPILER)
  enable_language(RC)
  set(resources ${PROJECT_BINARY_DIR}/resources)
  set(manifest ${PROJECT_SOURCE_DIR}/resources/examora-quiz.manifest)
  # The picture itself, then the square sizes Windows draws in title bars, the
  # taskbar and folder views, drawn from it by resources/make_icon.cpp.
  set(pictures ${PROJECT_SOURCE_DIR}/resources/examora-quiz.png)
  foreach(size 16 24 32 48)
    list(APPEND pictures ${PROJECT_SOURCE_DIR}/resources/examora-quiz-${size}.png)
  endforeach()
  add_custom_command(OUTPUT ${resources}/examora-quiz.ico
    COMMAND sh ${PROJECT_SOURCE_DIR}/resources/make_ico.sh ${resources}/examora-quiz.ico ${pictures}
    DEPENDS ${pictures} ${PROJECT_SOURCE_DIR}/resources/make_ico.sh VERBATIM)
  add_custom_target(windows_icon DEPENDS ${resources}/examora-quiz.ico)
  # Who holds the copyright, as the licence in the ZIP says.
  file(READ ${PROJECT_SOURCE_DIR}/packaging/copyright copyright)
  string(REGEX MATCH "\nCopyright: ([^\n]*)" _ "${copyright}")
  set(EXAMORA_COPYRIGHT_HOLDER "${CMAKE_MATCH_1}")
else()
  message(STATUS "No resource compiler (windres, binutils-mingw-w64): "
                 "the Windows programs carry no icon, manifest or version")
endif()

# Gives a Windows program its manifest and its version resource, which Explorer's
# Properties show (DESCRIPTION is the program's line there); with ICON_UNLESS_DEBUG
# also the icon, except in the Debug configuration.
function(windows_resources target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "ICON_UNLESS_DEBUG" "DESCRIPTION" "")
  if(NOT CMAKE_RC_COMPILER)
    return()
  endif()
  set(resources ${PROJECT_BINARY_DIR}/resources)
  set(manifest ${PROJECT_SOURCE_DIR}/resources/examora-quiz.manifest)
  set(v ${PROJECT_VERSION_MAJOR},${PROJECT_VERSION_MINOR},${PROJECT_VERSION_PATCH},0)
  # 24 is RT_MANIFEST, and 1 the manifest a program is started with; 0x40004 is
  # VOS_NT_WINDOWS32, type 1 VFT_APP; 0x409 1200 is US English in UTF-16.
  set(script "1 24 \"${manifest}\"
1 VERSIONINFO
FILEVERSION ${v}
PRODUCTVERSION ${v}
FILEOS 0x40004
FILETYPE 0x1
BEGIN
  BLOCK \"StringFileInfo\"
  BEGIN
    BLOCK \"040904B0\"
    BEGIN
      VALUE \"CompanyName\", \"examora-quiz developers\"
      VALUE \"FileDescription\", \"${arg_DESCRIPTION}\"
      VALUE \"FileVersion\", \"${PROJECT_VERSION}\"
      VALUE \"InternalName\", \"${target}\"
      VALUE \"LegalCopyright\", \"Copyright (c) ${EXAMORA_COPYRIGHT_HOLDER}; MIT License\"
      VALUE \"OriginalFilename\", \"${target}.exe\"
      VALUE \"ProductName\", \"examora-quiz\"
      VALUE \"ProductVersion\", \"${PROJECT_VERSION}\"
    END
  END
  BLOCK \"VarFileInfo\"
  BEGIN
    VALUE \"Translation\", 0x409, 1200
  END
END
")
  file(CONFIGURE OUTPUT ${resources}/${target}.rc CONTENT "${script}")
  set_source_files_properties(${resources}/${target}.rc PROPERTIES OBJECT_DEPENDS ${manifest})
  if(arg_ICON_UNLESS_DEBUG)
    file(CONFIGURE OUTPUT ${resources}/${target}-icon.rc
         CONTENT "1 ICON \"${resources}/examora-quiz.ico\"\n${script}")
    set_source_files_properties(${resources}/${target}-icon.rc PROPERTIES
      OBJECT_DEPENDS "${manifest};${resources}/examora-quiz.ico")
    target_sources(${target} PRIVATE
      $<IF:$<CONFIG:Debug>,${resources}/${target}.rc,${resources}/${target}-icon.rc>)
    add_dependencies(${target} windows_icon)
  else()
    target_sources(${target} PRIVATE ${resources}/${target}.rc)
  endif()
endfunction()

# --- Wine ----------------------------------------------------------------------
# Debian keeps the wine64 loader in Wine's own folder, off PATH.
find_program(EXAMORA_WINE64 wine64 PATHS /usr/lib/wine /usr/lib64/wine NO_CMAKE_FIND_ROOT_PATH)
find_program(EXAMORA_WINESERVER NAMES wineserver wineserver64
             PATHS /usr/lib/wine /usr/lib64/wine NO_CMAKE_FIND_ROOT_PATH)
find_program(EXAMORA_FLOCK flock)
if(EXAMORA_WINE64 AND EXAMORA_WINESERVER AND EXAMORA_FLOCK)
  set(EXAMORA_WINE_LAUNCHER ${PROJECT_BINARY_DIR}/wine/run-wine)
  set(WINE_PREFIX ${PROJECT_BINARY_DIR}/wine/prefix)
  configure_file(${PROJECT_SOURCE_DIR}/cmake/run-wine.in ${EXAMORA_WINE_LAUNCHER}
                 FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE
                                  WORLD_READ WORLD_EXECUTE @ONLY)
  if(NOT CMAKE_CROSSCOMPILING_EMULATOR)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${EXAMORA_WINE_LAUNCHER})
  endif()
else()
  message(STATUS "Wine (wine64, wine) not found: the Windows programs are built but not tested")
endif()
