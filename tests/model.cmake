# The optical model, the meshes, the scene centring and the report tool.
add_library(catoptrix_model_fixture STATIC model_fixture.cpp)
target_include_directories(catoptrix_model_fixture PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(catoptrix_model_fixture PUBLIC catoptrix_pipeline GTest::gtest)

foreach(name ray_tables ray_tracer profile_fan display_bundle field_bundles skew_tracer first_guess
             parallel_build mesh fit_scene lost_rays startup model_build)
  catoptrix_add_test(${name}_test LABEL unit SOURCES ${name}_test.cpp LIBS catoptrix_model_fixture)
endforeach()

# The state records and their reset, over the gallery's designs.
catoptrix_add_test(state_records_test LABEL unit SOURCES state_records_test.cpp
                   LIBS catoptrix_model_fixture catoptrix_design)
target_compile_definitions(state_records_test PRIVATE CATOPTRIX_DESIGNS_DIR="${PROJECT_SOURCE_DIR}/designs")

catoptrix_add_test(startup_json_test LABEL unit SOURCES startup_json_test.cpp
  LIBS catoptrix_analysis catoptrix_pipeline)
catoptrix_add_test(report_units_test LABEL unit SOURCES report_units_test.cpp
  LIBS catoptrix_analysis catoptrix_pipeline)
catoptrix_add_test(report_tool_test LABEL unit SOURCES report_tool_test.cpp)
target_compile_definitions(report_tool_test PRIVATE
  CATOPTRIX_REPORT="$<TARGET_FILE:catoptrix-report>"
  CATOPTRIX_GOLDEN_DIR="${PROJECT_SOURCE_DIR}/tests/golden")
add_dependencies(report_tool_test catoptrix-report)

# The report tool's bad input, lost output and analysis outputs, run as a user runs it.
add_library(catoptrix_report_run STATIC report_tool_run.cpp)
target_include_directories(catoptrix_report_run PUBLIC ${PROJECT_SOURCE_DIR})
target_compile_definitions(catoptrix_report_run PUBLIC CATOPTRIX_REPORT="$<TARGET_FILE:catoptrix-report>")
# The lost-ray words under another locale make one with localedef.
target_link_libraries(lost_rays_test PRIVATE catoptrix_report_run)
foreach(name report_tool_errors report_tool_analysis report_tool_files report_tool_input)
  catoptrix_add_test(${name}_test LABEL unit SOURCES ${name}_test.cpp LIBS catoptrix_report_run)
  add_dependencies(${name}_test catoptrix-report)
endforeach()
# The design named in the report, its JSON and its figures (read back with Cairo).
find_package(PkgConfig REQUIRED)
pkg_check_modules(NAMING_TEST_CAIRO REQUIRED IMPORTED_TARGET cairo)
catoptrix_add_test(report_design_naming_test LABEL unit SOURCES report_design_naming_test.cpp
                   LIBS catoptrix_report_run PkgConfig::NAMING_TEST_CAIRO)
target_compile_definitions(report_design_naming_test PRIVATE
  CATOPTRIX_DESIGNS_DIR="${PROJECT_SOURCE_DIR}/designs")
add_dependencies(report_design_naming_test catoptrix-report)
# Killing the report tool at 24 moments of a run that writes every output
# takes about 20 s: that test runs apart, under a label of its own (signals),
# so that unit stays seconds; the rest of its executable stays in unit.
set(SIGNAL_TEST ReportToolFiles.NoSignalLeavesATemporaryOrAPartialFile)
set_tests_properties(report_tool_files_test PROPERTIES ENVIRONMENT GTEST_FILTER=-${SIGNAL_TEST})
add_test(NAME report_tool_signals_test COMMAND report_tool_files_test --gtest_filter=${SIGNAL_TEST})
set_tests_properties(report_tool_signals_test PROPERTIES LABELS signals TIMEOUT 600
                     WORKING_DIRECTORY ${PROJECT_BINARY_DIR})

# The writer every output goes through.
catoptrix_add_test(file_writer_test LABEL unit SOURCES file_writer_test.cpp
                   LIBS catoptrix_files catoptrix_report_run)
