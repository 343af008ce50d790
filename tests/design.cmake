# Design files, the checks of a design, and the report tool with a design.
catoptrix_add_test(design_file_test LABEL unit SOURCES design_file_test.cpp
                   LIBS catoptrix_design)
target_compile_definitions(design_file_test PRIVATE
  CATOPTRIX_DESIGNS_DIR="${PROJECT_SOURCE_DIR}/designs")

catoptrix_add_test(design_checks_test LABEL unit SOURCES design_checks_test.cpp
                   LIBS catoptrix_design catoptrix_model_fixture)

catoptrix_add_test(design_report_test LABEL unit SOURCES design_report_test.cpp)
target_compile_definitions(design_report_test PRIVATE
  CATOPTRIX_REPORT="$<TARGET_FILE:catoptrix-report>"
  CATOPTRIX_DESIGNS_DIR="${PROJECT_SOURCE_DIR}/designs"
  CATOPTRIX_GOLDEN_DIR="${PROJECT_SOURCE_DIR}/tests/golden")
add_dependencies(design_report_test catoptrix-report)

# The viewer with designs, in its own X server.
if(CATOPTRIX_BUILD_GUI AND TARGET catoptrix)
  catoptrix_add_test(design_gui_test LABEL gui TIMEOUT 600
    SOURCES gui/viewer_session.cpp gui/design_gui_test.cpp
    LIBS catoptrix_xharness PkgConfig::GUI_TEST_XCB)
  target_compile_definitions(design_gui_test PRIVATE CATOPTRIX_VIEWER="$<TARGET_FILE:catoptrix>"
    CATOPTRIX_DESIGNS_DIR="${PROJECT_SOURCE_DIR}/designs")
  add_dependencies(design_gui_test catoptrix)
endif()
