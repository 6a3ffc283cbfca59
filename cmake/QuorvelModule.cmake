# Paths relative to the calling folder, made absolute; absolute ones stay as they are.
function(_quorvel_absolute_paths out)
  set(paths "")
  foreach(path IN LISTS ARGN)
    cmake_path(ABSOLUTE_PATH path BASE_DIRECTORY "${CMAKE_CURRENT_SOURCE_DIR}" NORMALIZE)
    list(APPEND paths "${path}")
  endforeach()
  set(${out} "${paths}" PARENT_SCOPE)
endfunction()

# quorvel_library(<Name> [DEPENDS <targets>...] [PRIVATE_DEPENDS <targets>...] [SUBDIRS <dirs>...]
#                 [EXCLUDE <sources>...] [SOURCES <sources>...])
# One library per module folder; its sources are the folder's .cpp files (and those of SUBDIRS),
# but for those of EXCLUDE, which another library builds. A library whose sources sit in the folders
# of another (widgets beside the plain models they draw) names them in SOURCES instead.
function(quorvel_library name)
  cmake_parse_arguments(ARG "" "" "DEPENDS;PRIVATE_DEPENDS;SUBDIRS;EXCLUDE;SOURCES" ${ARGN})
  if(ARG_SOURCES)
    _quorvel_absolute_paths(sources ${ARG_SOURCES})
  else()
    set(patterns "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
    foreach(dir IN LISTS ARG_SUBDIRS)
      list(APPEND patterns "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp")
    endforeach()
    file(GLOB sources CONFIGURE_DEPENDS ${patterns})
    if(ARG_EXCLUDE)
      _quorvel_absolute_paths(excluded ${ARG_EXCLUDE})
      list(REMOVE_ITEM sources ${excluded})
    endif()
  endif()
  add_library(${name} STATIC ${sources})
  target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${name} PUBLIC ${ARG_DEPENDS} PRIVATE ${ARG_PRIVATE_DEPENDS})
endfunction()

# quorvel_program(<target> OUTPUT_NAME <name> DESTINATION <bundle-relative bin dir> [DEPENDS ...])
# A program is built straight into its place in the staged bundle.
function(quorvel_program target)
  cmake_parse_arguments(ARG "" "OUTPUT_NAME;DESTINATION" "DEPENDS;SUBDIRS" ${ARGN})
  set(patterns "${CMAKE_CURRENT_SOURCE_DIR}/*.cpp")
  foreach(dir IN LISTS ARG_SUBDIRS)
    list(APPEND patterns "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/*.cpp")
  endforeach()
  file(GLOB sources CONFIGURE_DEPENDS ${patterns})
  add_executable(${target} ${sources})
  target_include_directories(${target} PRIVATE "${PROJECT_SOURCE_DIR}")
  target_link_libraries(${target} PRIVATE ${ARG_DEPENDS})
  set_target_properties(${target} PROPERTIES
    OUTPUT_NAME "${ARG_OUTPUT_NAME}"
    RUNTIME_OUTPUT_DIRECTORY "${QUORVEL_STAGED_BUNDLE}/${ARG_DESTINATION}")
  install(TARGETS ${target} RUNTIME DESTINATION "Quorvel/${ARG_DESTINATION}")
endfunction()
