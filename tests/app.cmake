# Tests of the application shell. The window tests run the real window
# procedures on the headless platform (EGL offscreen); the GUI tests start
# their own X server and drive the real viewer.
catoptrix_add_test(app_window_test LABEL gl
  SOURCES app_fixture.cpp app_main_window_test.cpp app_spot_window_test.cpp app_redraw_test.cpp
  LIBS catoptrix_app catoptrix_platform_headless)
catoptrix_add_test(app_viewer_additions_test LABEL gl
  SOURCES app_fixture.cpp app_viewer_additions_test.cpp
  LIBS catoptrix_app catoptrix_platform_headless)
catoptrix_add_test(app_lifecycle_test LABEL gl
  SOURCES app_fixture.cpp app_lifecycle_test.cpp
  LIBS catoptrix_app catoptrix_platform_headless)
catoptrix_add_test(app_design_test LABEL gl
  SOURCES app_fixture.cpp app_design_test.cpp
  LIBS catoptrix_app catoptrix_platform_headless)
target_compile_definitions(app_design_test PRIVATE
  CATOPTRIX_DESIGNS_DIR="${PROJECT_SOURCE_DIR}/designs")
catoptrix_add_test(app_startup_failure_test LABEL gl
  SOURCES app_startup_failure_test.cpp
  LIBS catoptrix_app catoptrix_platform_headless)

if(CATOPTRIX_BUILD_GUI AND TARGET catoptrix)
  catoptrix_add_test(app_gui_test LABEL gui TIMEOUT 900 EACH_TEST
    SOURCES gui/viewer_session.cpp gui/main_window_gui_test.cpp
            gui/spot_window_gui_test.cpp gui/key_burst_gui_test.cpp gui/window_frame_gui_test.cpp
            gui/viewer_additions_gui_test.cpp gui/spot_matrix_gui_test.cpp
            gui/design_report_gui_test.cpp
    LIBS catoptrix_xharness)
  target_compile_definitions(app_gui_test PRIVATE CATOPTRIX_VIEWER="$<TARGET_FILE:catoptrix>"
                             CATOPTRIX_REPORT_TOOL="$<TARGET_FILE:catoptrix-report>"
                             CATOPTRIX_TEST_DESIGNS_DIR="${PROJECT_SOURCE_DIR}/tests/designs")
  target_link_libraries(app_gui_test PRIVATE PkgConfig::GUI_TEST_XCB)
  add_dependencies(app_gui_test catoptrix catoptrix-report)

  # The viewer's saves under the writers' policy.
  catoptrix_add_test(file_saving_gui_test LABEL gui TIMEOUT 600 EACH_TEST
    SOURCES gui/viewer_session.cpp gui/file_saving_gui_test.cpp
    LIBS catoptrix_xharness PkgConfig::GUI_TEST_XCB)
  target_compile_definitions(file_saving_gui_test PRIVATE CATOPTRIX_VIEWER="$<TARGET_FILE:catoptrix>"
                             CATOPTRIX_DESIGNS_DIR="${PROJECT_SOURCE_DIR}/designs")
  add_dependencies(file_saving_gui_test catoptrix)

  # The viewer copied into an installed layout, beside its gallery.
  catoptrix_add_test(gallery_gui_test LABEL gui TIMEOUT 300 EACH_TEST
    SOURCES gui/viewer_session.cpp gui/gallery_gui_test.cpp
    LIBS catoptrix_xharness PkgConfig::GUI_TEST_XCB)
  target_compile_definitions(gallery_gui_test PRIVATE CATOPTRIX_VIEWER="$<TARGET_FILE:catoptrix>"
                             CATOPTRIX_DESIGNS_DIR="${PROJECT_SOURCE_DIR}/designs")
  add_dependencies(gallery_gui_test catoptrix)

  # The design on screen named in the About box and the saved figures.
  catoptrix_add_test(design_naming_gui_test LABEL gui TIMEOUT 300 EACH_TEST
    SOURCES gui/viewer_session.cpp gui/design_naming_gui_test.cpp
    LIBS catoptrix_xharness PkgConfig::GUI_TEST_XCB)
  target_compile_definitions(design_naming_gui_test PRIVATE
    CATOPTRIX_VIEWER="$<TARGET_FILE:catoptrix>" CATOPTRIX_DESIGNS_DIR="${PROJECT_SOURCE_DIR}/designs")
  add_dependencies(design_naming_gui_test catoptrix)

  # The File menus' Ctrl keys.
  catoptrix_add_test(menu_keys_gui_test LABEL gui TIMEOUT 300 EACH_TEST
    SOURCES gui/viewer_session.cpp gui/menu_keys_gui_test.cpp
    LIBS catoptrix_xharness PkgConfig::GUI_TEST_XCB)
  target_compile_definitions(menu_keys_gui_test PRIVATE CATOPTRIX_VIEWER="$<TARGET_FILE:catoptrix>")
  add_dependencies(menu_keys_gui_test catoptrix)

  # The Wavefront and "PSF and MTF" windows against the report tool.
  catoptrix_add_test(wavefront_windows_gui_test LABEL gui TIMEOUT 600 EACH_TEST
    SOURCES gui/viewer_session.cpp gui/wavefront_windows_gui_test.cpp
    LIBS catoptrix_xharness PkgConfig::GUI_TEST_XCB)
  target_compile_definitions(wavefront_windows_gui_test PRIVATE
    CATOPTRIX_VIEWER="$<TARGET_FILE:catoptrix>" CATOPTRIX_REPORT_TOOL="$<TARGET_FILE:catoptrix-report>"
    CATOPTRIX_DESIGNS_DIR="${PROJECT_SOURCE_DIR}/designs")
  add_dependencies(wavefront_windows_gui_test catoptrix catoptrix-report)

  # The viewer where it cannot work, and the ways its windows end.
  catoptrix_add_test(viewer_faults_gui_test LABEL gui TIMEOUT 900 EACH_TEST
    SOURCES gui/viewer_session.cpp
            gui/environment_faults_gui_test.cpp gui/quit_paths_gui_test.cpp
    LIBS catoptrix_xharness PkgConfig::GUI_TEST_XCB)
  target_compile_definitions(viewer_faults_gui_test PRIVATE
    CATOPTRIX_VIEWER="$<TARGET_FILE:catoptrix>" CATOPTRIX_REPORT="$<TARGET_FILE:catoptrix-report>")
  add_dependencies(viewer_faults_gui_test catoptrix catoptrix-report)
endif()

catoptrix_add_test(early_model_test LABEL unit SOURCES early_model_test.cpp
  LIBS catoptrix_app catoptrix_platform_headless catoptrix_model_fixture)
target_compile_definitions(early_model_test PRIVATE
  CATOPTRIX_DESIGNS_DIR="${PROJECT_SOURCE_DIR}/designs")
