# One ctest test per GoogleTest suite rather than per test: every test process starts
# the offscreen application and loads the application library, which costs more than
# most tests themselves, so a suite shares one process. The suites are listed after
# each link, like gtest_discover_tests does for single tests.
set(VELKORA_TEST_SUITES_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/list_test_suites.cmake)

# Further arguments name the suites to start first (see velkora_test_executable).
function(velkora_discover_suites target)
  set(ctest_file ${CMAKE_CURRENT_BINARY_DIR}/${target}_suites.cmake)
  list(JOIN ARGN "," long_suites)
  add_custom_command(TARGET ${target} POST_BUILD
    BYPRODUCTS ${ctest_file}
    COMMAND ${CMAKE_COMMAND} -D EXECUTABLE=$<TARGET_FILE:${target}> -D OUTPUT=${ctest_file}
            -D LONG_SUITES=${long_suites} -P ${VELKORA_TEST_SUITES_SCRIPT}
    VERBATIM)
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${ctest_file})
endfunction()
