# The installation into a temporary prefix and the Debian package, checked as
# a user would: the files in place, the desktop entry valid, both programs run
# from the unpacked package. About 5 s (cpack strips and scans the programs), so
# it has a label of its own and stays out of the seconds of `unit`.
if(TARGET catoptrix)
  catoptrix_add_test(packaging_test LABEL packaging SOURCES packaging_test.cpp LIBS catoptrix_report_run)
  target_compile_definitions(packaging_test PRIVATE CATOPTRIX_BUILD_DIR="${PROJECT_BINARY_DIR}")
  add_dependencies(packaging_test catoptrix catoptrix-report)
endif()

# tools/run-viewer builds the viewer in build/ and runs it from there: the path
# it runs must be where the build puts the program.
if(TARGET catoptrix)
  add_test(NAME run_viewer_runs_the_built_program
           COMMAND sh "${PROJECT_SOURCE_DIR}/tests/run_viewer_path_test.sh"
                   "${PROJECT_SOURCE_DIR}/tools/run-viewer" "${PROJECT_BINARY_DIR}" $<TARGET_FILE:catoptrix>)
  set_tests_properties(run_viewer_runs_the_built_program PROPERTIES LABELS unit)
endif()
