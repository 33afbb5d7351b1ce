cmake_minimum_required(VERSION 3.25)
# Script mode: writes OUTPUT, a ctest file with one test per suite of EXECUTABLE, named
# <program>.<suite> (a suite name can recur in another program).
execute_process(
  COMMAND ${CMAKE_COMMAND} -E env QT_QPA_PLATFORM=offscreen ${EXECUTABLE} --gtest_list_tests
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT 60)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${EXECUTABLE} --gtest_list_tests failed (${result}):\n${listing}${errors}")
endif()
# The text recognizer's OpenMP threads spin while they wait; beside other test
# processes on a small machine that starves them, so each test process reads with one.
# Parameter comments may hold list separators; suite names never do.
string(REGEX REPLACE "[][;\\\\]" "_" listing "${listing}")
string(REPLACE "\n" ";" lines "${listing}")
get_filename_component(program ${EXECUTABLE} NAME)
string(REPLACE "," ";" long_suites "${LONG_SUITES}")
set(script "")
foreach(line IN LISTS lines)
  if(NOT line MATCHES "^([^ #][^ ]*)\\.( +#.*)?$")
    continue()
  endif()
  set(suite ${CMAKE_MATCH_1})
  if(NOT suite MATCHES "(^|/)DISABLED_")
    set(cost "")
    if(suite IN_LIST long_suites)
      set(cost " COST 10000")
    endif()
    string(APPEND script
      "add_test([==[${program}.${suite}]==] [==[${EXECUTABLE}]==] [==[--gtest_filter=${suite}.*]==])\n"
      "set_tests_properties([==[${program}.${suite}]==] PROPERTIES ENVIRONMENT"
      " [==[QT_QPA_PLATFORM=offscreen;OMP_THREAD_LIMIT=1]==] TIMEOUT 1800${cost})\n")
  endif()
endforeach()
if(script STREQUAL "")
  message(FATAL_ERROR "${EXECUTABLE} lists no test suites")
endif()
file(WRITE ${OUTPUT} "${script}")
