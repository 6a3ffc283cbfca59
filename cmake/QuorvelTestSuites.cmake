# CTest runs a test program once per suite (a GoogleTest fixture or parameterised suite), not once
# per test: a sanitizer-instrumented test program takes longer to start and end (registering its
# globals, the leak check) than most of its tests take to run, so a process per test spent most of
# a run there. A suite of more than QUORVEL_TESTS_PER_PROCESS tests is split into GoogleTest shards
# (GTEST_TOTAL_SHARDS), so that no process runs long and ctest keeps every core busy. A group is
# named "<suite>" or "<suite> (<shard> of <shards>)"; its output names each test that failed. A
# group whose tests were all skipped is reported as skipped (tests/support/TestMain.cpp).
#
# The groups are listed when ctest starts, from the program's --gtest_list_tests, and listed again
# whenever the program, or how it is grouped, is newer than the list.
#
# quorvel_discover_tests(<target> [PROCESS_PER_TEST <suite regex>] [RESOURCE_LOCK <suite regex> <resource>]
#                        [PROPERTIES <name> <value>...])
#   PROCESS_PER_TEST: the tests of the suites that match run each in a process of its own, named
#   "<suite>.<test>", where what a library keeps for the whole process does not outlive a test's
#   own bus or desktop (libsecret's Secret Service connection), or ends in the leak report.
#   RESOURCE_LOCK: the groups of the suites that match hold the named resource, so ctest runs no
#   two of them at once (with those of other programs that name it too); each group's time limit
#   then counts from its own start, not from the end of another's turn that it waited for.
#   Property values must not contain semicolons.
set(QUORVEL_TESTS_PER_PROCESS 8)

function(quorvel_discover_tests target)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "PROCESS_PER_TEST" "RESOURCE_LOCK;PROPERTIES")
  set(lockedSuites "")
  set(lockedResource "")
  if(ARG_RESOURCE_LOCK)
    list(GET ARG_RESOURCE_LOCK 0 lockedSuites)
    list(GET ARG_RESOURCE_LOCK 1 lockedResource)
  endif()
  set(properties "")
  foreach(word IN LISTS ARG_PROPERTIES)
    string(APPEND properties " [==[${word}]==]")
  endforeach()
  set(listFile "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake")
  set(includeFile "${CMAKE_CURRENT_BINARY_DIR}/${target}_suites_include.cmake")
  file(GENERATE OUTPUT "${includeFile}" CONTENT
"set(program [==[$<TARGET_FILE:${target}>]==])
set(listFile [==[${listFile}]==])
if(NOT EXISTS \"\${program}\")
  add_test([==[${target}_NOT_BUILT]==] [==[${CMAKE_COMMAND}]==] -E false)
  return()
endif()
if(NOT EXISTS \"\${listFile}\" OR \"\${program}\" IS_NEWER_THAN \"\${listFile}\"
   OR [==[${includeFile}]==] IS_NEWER_THAN \"\${listFile}\"
   OR [==[${PROJECT_SOURCE_DIR}/cmake/QuorvelTestSuitesList.cmake]==] IS_NEWER_THAN \"\${listFile}\")
  set(workingDirectory [==[${CMAKE_CURRENT_BINARY_DIR}]==])
  set(cmakeCommand [==[${CMAKE_COMMAND}]==])
  set(testsPerProcess ${QUORVEL_TESTS_PER_PROCESS})
  set(processPerTest [==[${ARG_PROCESS_PER_TEST}]==])
  set(lockedSuites [==[${lockedSuites}]==])
  set(lockedResource [==[${lockedResource}]==])
  set(properties [====[${properties}]====])
  include([==[${PROJECT_SOURCE_DIR}/cmake/QuorvelTestSuitesList.cmake]==])
endif()
include(\"\${listFile}\")
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${includeFile}")
endfunction()
