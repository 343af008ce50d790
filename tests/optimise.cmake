# The design search: the library on the gallery's designs, and the report
# tool's --optimise as a user runs it.
catoptrix_add_test(design_search_test LABEL unit SOURCES design_search_test.cpp
                   LIBS catoptrix_optimise)
target_compile_definitions(design_search_test PRIVATE
  CATOPTRIX_DESIGNS_DIR="${PROJECT_SOURCE_DIR}/designs")

catoptrix_add_test(report_tool_optimise_test LABEL unit SOURCES report_tool_optimise_test.cpp
                   LIBS catoptrix_report_run)
target_compile_definitions(report_tool_optimise_test PRIVATE
  CATOPTRIX_DESIGNS_DIR="${PROJECT_SOURCE_DIR}/designs")
add_dependencies(report_tool_optimise_test catoptrix-report)

catoptrix_add_test(search_file_test LABEL unit SOURCES search_file_test.cpp LIBS catoptrix_optimise)

# The Design dialog's "Optimise…" in the real viewer, in its own X server.
if(CATOPTRIX_BUILD_GUI AND TARGET catoptrix)
  catoptrix_add_test(optimise_gui_test LABEL gui TIMEOUT 600 EACH_TEST
    SOURCES gui/viewer_session.cpp gui/optimise_gui_test.cpp
    LIBS catoptrix_xharness PkgConfig::GUI_TEST_XCB)
  target_compile_definitions(optimise_gui_test PRIVATE CATOPTRIX_VIEWER="$<TARGET_FILE:catoptrix>"
    CATOPTRIX_DESIGNS_DIR="${PROJECT_SOURCE_DIR}/designs")
  add_dependencies(optimise_gui_test catoptrix catoptrix-report)
endif()
