# Sources include a module's headers by their folder from the project's root
# ("question_bank/quiz_parser.h", "formats/aiken/aiken.h"). So that a target can
# include only the modules it links, each module's include path is a folder of the
# build tree holding a single link, at that same path, to the module's own source
# folder; the project's root is on no include path.

# Lets `target`, and what links it, include the headers of the folder it is
# defined in.
function(examora_module_headers target)
  file(RELATIVE_PATH module ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
  string(REPLACE "/" "_" root_name ${module})
  set(root ${PROJECT_BINARY_DIR}/include/${root_name})
  get_filename_component(parent ${root}/${module} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${CMAKE_CURRENT_SOURCE_DIR} ${root}/${module} SYMBOLIC)
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    target_include_directories(${target} PRIVATE ${root})
  elseif(type STREQUAL "INTERFACE_LIBRARY")
    target_include_directories(${target} INTERFACE ${root})
  else()
    target_include_directories(${target} PUBLIC ${root})
  endif()
endfunction()
