# The optical model, the meshes, the scene centring and the report tool.
add_library(catoptrix_model_fixture STATIC model_fixture.cpp)
target_include_directories(catoptrix_model_fixture PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(catoptrix_model_fixture PUBLIC catoptrix_pipeline GTest::gtest)

foreach(name ray_tables ray_tracer profile_fan display_bundle field_bundles skew_tracer first_guess
             parallel_build mesh fit_scene lost_rays startup model_build)
  catoptrix_add_test(${name}_test LABEL unit SOURCES ${name}_test.cpp LIBS catoptrix_model_fixture)
endforeach()

catoptrix_add_test(report_tool_test LABEL unit SOURCES report_tool_test.cpp)
target_compile_definitions(report_tool_test PRIVATE
  CATOPTRIX_REPORT="$<TARGET_FILE:catoptrix-report>"
  CATOPTRIX_GOLDEN_DIR="${PROJECT_SOURCE_DIR}/tests/golden")
add_dependencies(report_tool_test catoptrix-report)

# The report tool's bad input, lost output and analysis outputs, run as a user runs it.
add_library(catoptrix_report_run STATIC report_tool_run.cpp)
target_include_directories(catoptrix_report_run PUBLIC ${PROJECT_SOURCE_DIR})
target_compile_definitions(catoptrix_report_run PUBLIC CATOPTRIX_REPORT="$<TARGET_FILE:catoptrix-report>")
foreach(name report_tool_errors report_tool_analysis report_tool_files)
  catoptrix_add_test(${name}_test LABEL unit SOURCES ${name}_test.cpp LIBS catoptrix_report_run)
  add_dependencies(${name}_test catoptrix-report)
endforeach()

# The writer every output goes through.
catoptrix_add_test(file_writer_test LABEL unit SOURCES file_writer_test.cpp
                   LIBS catoptrix_files catoptrix_report_run)
