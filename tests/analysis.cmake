# The analysis's own pieces without a model build.
catoptrix_add_test(f_numbers_test LABEL unit SOURCES ${CMAKE_CURRENT_LIST_DIR}/f_numbers_test.cpp
  LIBS catoptrix_analysis)

# The wavefront pictures from synthetic maps and curves, read back with Cairo.
find_package(PkgConfig REQUIRED)
pkg_check_modules(TEST_CAIRO REQUIRED IMPORTED_TARGET cairo)
catoptrix_add_test(wavefront_figures_test LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/wavefront_figures_test.cpp
  LIBS catoptrix_analysis catoptrix_report_run PkgConfig::TEST_CAIRO)

# The field angles of the wavefront analysis.
catoptrix_add_test(field_samples_test LABEL unit SOURCES ${CMAKE_CURRENT_LIST_DIR}/field_samples_test.cpp
  LIBS catoptrix_analysis)

# The wavefront section's text, JSON and pictures from a synthetic analysis.
catoptrix_add_test(wavefront_report_test LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/wavefront_report_test.cpp
  LIBS catoptrix_analysis catoptrix_report_run PkgConfig::TEST_CAIRO)

# The report tool's wavefront section and pictures, run as a user runs it.
catoptrix_add_test(report_tool_wavefront_test LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/report_tool_wavefront_test.cpp LIBS catoptrix_report_run)
add_dependencies(report_tool_wavefront_test catoptrix-report)

# Figures arranged on one page, as the viewer's wavefront windows show them.
catoptrix_add_test(stacked_figure_test LABEL unit SOURCES ${CMAKE_CURRENT_LIST_DIR}/stacked_figure_test.cpp
  LIBS catoptrix_analysis)
