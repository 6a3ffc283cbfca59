# Writes the ctest groups of one test program (see QuorvelTestSuites.cmake). Run by ctest with:
# program, listFile, workingDirectory, cmakeCommand, testsPerProcess, processPerTest (a regex of
# suites, or empty), lockedSuites and lockedResource (a regex of suites and the resource their
# groups hold, or empty) and properties (the text of the groups' further properties).

execute_process(COMMAND "${program}" --gtest_list_tests
  WORKING_DIRECTORY "${workingDirectory}"
  TIMEOUT 120
  OUTPUT_VARIABLE listing
  ERROR_VARIABLE errors
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "Listing the tests of ${program} failed (${result}):\n${listing}\n${errors}")
endif()

# "Suite." lines, each followed by "  Test" lines; parameters follow a "#", in any characters.
string(REGEX REPLACE "#[^\n]*" "" listing "${listing}")
string(REPLACE ";" "" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
set(suites "")
foreach(line IN LISTS lines)
  if(line MATCHES "^([^ ]+)\\.[ ]*$")
    set(suite "${CMAKE_MATCH_1}")
    list(APPEND suites "${suite}")
    set("tests_${suite}" "")
  elseif(line MATCHES "^  ([^ ]+)")
    list(APPEND "tests_${suite}" "${CMAKE_MATCH_1}")
  endif()
endforeach()

# add_test and set_tests_properties of one group of <suite>: <name>, the program's further
# <arguments> (text).
function(_quorvel_group suite name arguments)
  set(groupProperties "${properties}")
  if(NOT lockedSuites STREQUAL "" AND suite MATCHES "${lockedSuites}")
    string(APPEND groupProperties " RESOURCE_LOCK [==[${lockedResource}]==]")
  endif()
  string(APPEND content "add_test([==[${name}]==] ${arguments})\n"
    "set_tests_properties([==[${name}]==] PROPERTIES WORKING_DIRECTORY [==[${workingDirectory}]==]"
    " SKIP_RETURN_CODE 77${groupProperties})\n")
  set(content "${content}" PARENT_SCOPE)
endfunction()

set(content "")
foreach(suite IN LISTS suites)
  if(NOT processPerTest STREQUAL "" AND suite MATCHES "${processPerTest}")
    foreach(test IN LISTS "tests_${suite}")
      _quorvel_group("${suite}" "${suite}.${test}" "[==[${program}]==] [==[--gtest_filter=${suite}.${test}]==]")
    endforeach()
    continue()
  endif()
  list(LENGTH "tests_${suite}" count)
  math(EXPR shards "(${count} + ${testsPerProcess} - 1) / ${testsPerProcess}")
  set(run "[==[${program}]==] [==[--gtest_filter=${suite}.*]==]")
  if(shards LESS_EQUAL 1)
    _quorvel_group("${suite}" "${suite}" "${run}")
    continue()
  endif()
  math(EXPR last "${shards} - 1")
  foreach(shard RANGE ${last})
    math(EXPR number "${shard} + 1")
    _quorvel_group("${suite}" "${suite} (${number} of ${shards})"
      "[==[${cmakeCommand}]==] -E env GTEST_TOTAL_SHARDS=${shards} GTEST_SHARD_INDEX=${shard} ${run}")
  endforeach()
endforeach()
file(WRITE "${listFile}" "${content}")
