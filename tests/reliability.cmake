# Tests of the program under long sessions, input storms and faults of its
# environment.
# The long session: a fixed seed, and a fresh one each run (its seed is printed).
catoptrix_add_test(app_soak_test LABEL gl TIMEOUT 900
  SOURCES app_fixture.cpp app_soak_test.cpp resident_memory.cpp
  LIBS catoptrix_app catoptrix_platform_headless)
set_tests_properties(app_soak_test PROPERTIES ENVIRONMENT CATOPTRIX_SOAK_SEED=20261218)
add_test(NAME app_soak_test_fresh_seed COMMAND app_soak_test)
set_tests_properties(app_soak_test_fresh_seed PROPERTIES LABELS gl TIMEOUT 900
                     WORKING_DIRECTORY ${PROJECT_BINARY_DIR})

catoptrix_add_test(app_extremes_test LABEL gl
  SOURCES app_fixture.cpp app_extremes_test.cpp
  LIBS catoptrix_app catoptrix_platform_headless)

catoptrix_add_test(app_environment_faults_test LABEL gl
  SOURCES app_fixture.cpp app_environment_faults_test.cpp
  LIBS catoptrix_app catoptrix_platform_headless)

if(CATOPTRIX_BUILD_GUI AND TARGET catoptrix)
  catoptrix_add_test(environment_gui_test LABEL gui TIMEOUT 300
    SOURCES gui/environment_gui_test.cpp
    LIBS catoptrix_xharness)
  target_compile_definitions(environment_gui_test PRIVATE
                             CATOPTRIX_VIEWER="$<TARGET_FILE:catoptrix>")
  add_dependencies(environment_gui_test catoptrix)
endif()

if(CATOPTRIX_BUILD_GUI AND TARGET catoptrix)
  # A fresh seed each run, and one whose drags fall four times where a spot
  # window lies over the view, once on the F1 window's menu bar.
  catoptrix_add_test(soak_gui_test LABEL gui TIMEOUT 600
    SOURCES gui/viewer_session.cpp gui/soak_gui_test.cpp
    LIBS catoptrix_xharness)
  target_compile_definitions(soak_gui_test PRIVATE CATOPTRIX_VIEWER="$<TARGET_FILE:catoptrix>")
  target_link_libraries(soak_gui_test PRIVATE PkgConfig::GUI_TEST_XCB)
  add_dependencies(soak_gui_test catoptrix)
  add_test(NAME soak_gui_test_covered_view COMMAND soak_gui_test)
  set_tests_properties(soak_gui_test_covered_view PROPERTIES LABELS gui TIMEOUT 600
                       WORKING_DIRECTORY ${PROJECT_BINARY_DIR}
                       ENVIRONMENT CATOPTRIX_GUI_SOAK_SEED=3935786772)
endif()
