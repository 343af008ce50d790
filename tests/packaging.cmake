# The installation into a temporary prefix and the Debian package, checked as
# a user would: the files in place, the desktop entry valid, both programs run
# from the unpacked package. About 5 s (cpack strips and scans the programs), so
# it has a label of its own and stays out of the seconds of `unit`.
if(TARGET catoptrix)
  catoptrix_add_test(packaging_test LABEL packaging SOURCES packaging_test.cpp LIBS catoptrix_report_run)
  target_compile_definitions(packaging_test PRIVATE CATOPTRIX_BUILD_DIR="${PROJECT_BINARY_DIR}")
  add_dependencies(packaging_test catoptrix catoptrix-report)
endif()
