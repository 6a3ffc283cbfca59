# Unity builds: a target's C++ sources are compiled in batches, one compiler run per batch, so the
# heavy headers (Boost.Asio, nlohmann/json, GoogleTest, Qt) are read and instantiated once per
# batch rather than once per source. Most of a cold build went into reading those headers.
#
# A batch is a file in the build tree that includes its sources by their path in the checkout
# ("Foundation/Uuid.cpp", found through the project's include path). CMake's own unity builds name
# them by absolute path, which would give every clone of the repository its own compiler cache.
#
# The batch size is the target's UNITY_BUILD_BATCH_SIZE (CMAKE_UNITY_BUILD_BATCH_SIZE when the
# target is made; 1 compiles every source of the target alone). A source with
# SKIP_UNITY_BUILD_INCLUSION, or with compile settings of its own, is compiled alone. Sources of
# one batch share a translation unit: names in anonymous namespaces, file-level aliases and
# using-directives must not collide between the sources of a target. -DQUORVEL_UNITY_BUILD=OFF
# compiles every source alone (to check that a source includes what it uses).
option(QUORVEL_UNITY_BUILD "Compile each target's sources in batches" ON)
if(QUORVEL_UNITY_BUILD AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # GCC takes a source included by a batch for a header, and warns for every type of an anonymous
  # namespace that a coroutine frame or a lambda of that source holds.
  add_compile_options(-Wno-subobject-linkage)
endif()

# Sources of <target> that can share a translation unit: the C++ sources of the checkout with no
# compile settings of their own.
function(_quorvel_unity_candidates target out)
  get_target_property(sources ${target} SOURCES)
  get_target_property(sourceDir ${target} SOURCE_DIR)
  set(candidates "")
  foreach(source IN LISTS sources)
    if(NOT source MATCHES "\\.cpp$" OR source MATCHES "\\$<")
      continue()
    endif()
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${sourceDir}" NORMALIZE OUTPUT_VARIABLE path)
    cmake_path(IS_PREFIX PROJECT_SOURCE_DIR "${path}" NORMALIZE inCheckout)
    if(NOT inCheckout)
      continue()
    endif()
    set(alone FALSE)
    foreach(property SKIP_UNITY_BUILD_INCLUSION GENERATED HEADER_FILE_ONLY COMPILE_OPTIONS COMPILE_DEFINITIONS
                     COMPILE_FLAGS INCLUDE_DIRECTORIES)
      get_property(value SOURCE "${source}" DIRECTORY "${sourceDir}" PROPERTY ${property})
      if(value)
        set(alone TRUE)
      endif()
    endforeach()
    if(NOT alone)
      list(APPEND candidates "${source}")
    endif()
  endforeach()
  set(${out} "${candidates}" PARENT_SCOPE)
endfunction()

# Replaces the candidate sources of <target> by batches of them.
function(_quorvel_unity_batches target)
  get_target_property(batchSize ${target} UNITY_BUILD_BATCH_SIZE)
  if(NOT batchSize)
    set(batchSize 8)
  endif()
  _quorvel_unity_candidates(${target} candidates)
  list(LENGTH candidates count)
  if(count LESS 2 OR batchSize EQUAL 1)
    return()
  endif()

  get_target_property(sourceDir ${target} SOURCE_DIR)
  get_target_property(binaryDir ${target} BINARY_DIR)
  get_target_property(sources ${target} SOURCES)
  list(REMOVE_ITEM sources ${candidates})
  set(batch 0)
  set(content "")
  set(inBatch 0)
  foreach(source IN LISTS candidates)
    cmake_path(ABSOLUTE_PATH source BASE_DIRECTORY "${sourceDir}" NORMALIZE OUTPUT_VARIABLE path)
    cmake_path(RELATIVE_PATH path BASE_DIRECTORY "${PROJECT_SOURCE_DIR}")
    string(APPEND content "#include \"${path}\"\n")
    # Headers beside the sources stay in the target for the tools that read its sources (AUTOMOC).
    cmake_path(REPLACE_EXTENSION source LAST_ONLY ".hpp" OUTPUT_VARIABLE header)
    cmake_path(ABSOLUTE_PATH header BASE_DIRECTORY "${sourceDir}" NORMALIZE)
    if(EXISTS "${header}")
      list(APPEND sources "${header}")
    endif()
    math(EXPR inBatch "${inBatch} + 1")
    if(inBatch EQUAL batchSize)
      _quorvel_unity_write("${binaryDir}/${target}.unity/${batch}.cpp" "${content}")
      list(APPEND sources "${binaryDir}/${target}.unity/${batch}.cpp")
      math(EXPR batch "${batch} + 1")
      set(content "")
      set(inBatch 0)
    endif()
  endforeach()
  if(inBatch GREATER 0)
    _quorvel_unity_write("${binaryDir}/${target}.unity/${batch}.cpp" "${content}")
    list(APPEND sources "${binaryDir}/${target}.unity/${batch}.cpp")
  endif()
  set_property(TARGET ${target} PROPERTY SOURCES ${sources})
endfunction()

# Writes a batch only when it changed, so a new configuration does not rebuild it.
function(_quorvel_unity_write file content)
  set(content "// Sources compiled together (cmake/QuorvelUnityBuild.cmake).\n${content}")
  if(EXISTS "${file}")
    file(READ "${file}" old)
    if(old STREQUAL content)
      return()
    endif()
  endif()
  file(WRITE "${file}" "${content}")
endfunction()

# Batches the sources of every target of the project; called once, after the last target is made.
function(quorvel_unity_build)
  if(QUORVEL_UNITY_BUILD)
    quorvel_compiled_targets(targets)
    foreach(target IN LISTS targets)
      _quorvel_unity_batches(${target})
    endforeach()
  endif()
endfunction()
