# The mirror export: the fits on tables of their own, the export of the built
# model, the report tool's export, and the fit checked by numpy.
catoptrix_add_test(mirror_fit_test LABEL unit SOURCES mirror_fit_test.cpp
                   LIBS catoptrix_prescription)
catoptrix_add_test(mirror_export_test LABEL unit SOURCES mirror_export_test.cpp
                   LIBS catoptrix_model_fixture catoptrix_prescription)
catoptrix_add_test(report_tool_export_test LABEL unit SOURCES report_tool_export_test.cpp
                   LIBS catoptrix_report_run)
add_dependencies(report_tool_export_test catoptrix-report)
target_compile_definitions(report_tool_export_test PRIVATE CATOPTRIX_DESIGNS_DIR="${PROJECT_SOURCE_DIR}/designs")
if(EXISTS /usr/bin/python3)
  add_test(NAME mirror_export_numpy_test
           COMMAND /usr/bin/python3 -m pytest -q -p no:cacheprovider
                   ${CMAKE_CURRENT_SOURCE_DIR}/mirror_export_numpy_test.py)
  set_tests_properties(mirror_export_numpy_test PROPERTIES LABELS python
                       ENVIRONMENT "CATOPTRIX_REPORT=$<TARGET_FILE:catoptrix-report>;PYTHONDONTWRITEBYTECODE=1")
endif()
