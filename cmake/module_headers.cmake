# Sources include a module's headers by folder ("question_bank/quiz_parser.h"). So that
# a target can include only the modules it links, each module's include path is a
# folder of the build tree holding a single link, named like the module, to the
# module's own source folder; the project's root is on no include path.

# Lets `target`, and what links it, include the headers of the folder it is
# defined in.
function(examora_module_headers target)
  get_filename_component(module ${CMAKE_CURRENT_SOURCE_DIR} NAME)
  set(root ${PROJECT_BINARY_DIR}/include/${module})
  file(MAKE_DIRECTORY ${root})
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
