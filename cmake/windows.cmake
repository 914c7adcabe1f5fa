# The Windows programs: their resources, and running them under Wine here.

# --- Resources: the icon and the manifest -------------------------------------
# windres writes no dependency file, so each resource script names what it reads
# through OBJECT_DEPENDS: editing the picture or the manifest rebuilds it. The
# programs are defined in folders of their own, so the icon is made by a target
# (windows_icon) that they wait for.
include(CheckLanguage)
check_language(RC)
if(CMAKE_RC_COMPILER)
  enable_language(RC)
  set(resources ${PROJECT_BINARY_DIR}/resources)
  set(manifest ${PROJECT_SOURCE_DIR}/resources/examora-quiz.manifest)
  set(picture ${PROJECT_SOURCE_DIR}/resources/examora-quiz.png)
  add_custom_command(OUTPUT ${resources}/examora-quiz.ico
    COMMAND sh ${PROJECT_SOURCE_DIR}/resources/make_ico.sh ${picture} ${resources}/examora-quiz.ico
    DEPENDS ${picture} ${PROJECT_SOURCE_DIR}/resources/make_ico.sh VERBATIM)
  # 24 is RT_MANIFEST; 1 the manifest a program is started with.
  file(CONFIGURE OUTPUT ${resources}/manifest.rc CONTENT "1 24 \"${manifest}\"\n")
  file(CONFIGURE OUTPUT ${resources}/icon_and_manifest.rc
       CONTENT "1 ICON \"${resources}/examora-quiz.ico\"\n1 24 \"${manifest}\"\n")
  add_custom_target(windows_icon DEPENDS ${resources}/examora-quiz.ico)
else()
  message(STATUS "No resource compiler (windres, binutils-mingw-w64): "
                 "the Windows programs carry no icon and no manifest")
endif()

# Gives a Windows program its manifest; with ICON_UNLESS_DEBUG also the icon,
# except in the Debug configuration.
function(windows_resources target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "ICON_UNLESS_DEBUG" "" "")
  if(NOT CMAKE_RC_COMPILER)
    return()
  endif()
  set(resources ${PROJECT_BINARY_DIR}/resources)
  set(manifest ${PROJECT_SOURCE_DIR}/resources/examora-quiz.manifest)
  # Source file properties hold in the folder that sets them: the program's.
  set_source_files_properties(${resources}/manifest.rc PROPERTIES OBJECT_DEPENDS ${manifest})
  if(arg_ICON_UNLESS_DEBUG)
    set_source_files_properties(${resources}/icon_and_manifest.rc PROPERTIES
      OBJECT_DEPENDS "${manifest};${resources}/examora-quiz.ico")
    target_sources(${target} PRIVATE
      $<IF:$<CONFIG:Debug>,${resources}/manifest.rc,${resources}/icon_and_manifest.rc>)
    add_dependencies(${target} windows_icon)
  else()
    target_sources(${target} PRIVATE ${resources}/manifest.rc)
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
