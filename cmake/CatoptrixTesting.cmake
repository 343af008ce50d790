# catoptrix_add_test(<name> LABEL <unit|gl|gui|sound|signals|packaging> [TIMEOUT <s>] [EACH_TEST]
#                    SOURCES <files...> [LIBS <targets...>])
# Builds one GoogleTest executable from tests/ and registers it with CTest
# under a label, so fast unit tests can run apart from those that need a GL
# context or an X server, start a sound server (sound) or install and pack the
# program (packaging).
# EACH_TEST registers every test of the executable as a CTest test of its own,
# named <name>.<Suite>.<Test>, so that `ctest -j` runs them side by side
# instead of one after another in one process; the timeout is then each
# test's. Only for executables whose suites share nothing between their tests
# (no SetUpTestSuite), such as the GUI tests, each of which starts its own X
# server and viewer.
find_package(GTest REQUIRED)
include(GoogleTest)

function(catoptrix_add_test name)
  cmake_parse_arguments(ARG "EACH_TEST" "LABEL;TIMEOUT" "SOURCES;LIBS" ${ARGN})
  if(NOT ARG_LABEL)
    message(FATAL_ERROR "catoptrix_add_test(${name}) needs a LABEL")
  endif()
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS} GTest::gtest GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  if(NOT ARG_TIMEOUT)
    set(ARG_TIMEOUT 600)
  endif()
  if(ARG_EACH_TEST)
    gtest_discover_tests(${name} TEST_PREFIX "${name}." WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
                         PROPERTIES LABELS ${ARG_LABEL} TIMEOUT ${ARG_TIMEOUT})
  else()
    add_test(NAME ${name} COMMAND ${name})
    set_tests_properties(${name} PROPERTIES LABELS ${ARG_LABEL} TIMEOUT ${ARG_TIMEOUT}
                         WORKING_DIRECTORY ${PROJECT_BINARY_DIR})
  endif()
endfunction()
