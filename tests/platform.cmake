# Tests of the windowing layer: the shared core on a fake backend, the headless EGL
# backend with pixel readback, the Qt backend in its own Xvfb, and the tone player.
add_library(catoptrix_platform_fake STATIC ${CMAKE_CURRENT_LIST_DIR}/platform_fake_backend.cpp)
target_link_libraries(catoptrix_platform_fake PUBLIC catoptrix_platform_core)

catoptrix_add_test(platform_queue_test LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/platform_queue_test.cpp LIBS catoptrix_platform_fake)
catoptrix_add_test(platform_window_limit_test LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/platform_window_limit_test.cpp LIBS catoptrix_platform_fake)
catoptrix_add_test(platform_rand_test LABEL unit
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/platform_rand_test.cpp LIBS catoptrix_platform_fake)
catoptrix_add_test(platform_headless_test LABEL gl
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/platform_headless_test.cpp LIBS catoptrix_platform_headless)
catoptrix_add_test(platform_tone_test LABEL unit TIMEOUT 120
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/platform_tone_test.cpp LIBS catoptrix_tone_pulse)

if(CATOPTRIX_BUILD_GUI)
  add_executable(platform_demo ${CMAKE_CURRENT_LIST_DIR}/platform_demo.cpp)
  target_link_libraries(platform_demo PRIVATE catoptrix_platform_qt)
  catoptrix_add_test(platform_gui_test LABEL gui TIMEOUT 180
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/platform_gui_test.cpp LIBS catoptrix_xharness)
  target_compile_definitions(platform_gui_test PRIVATE PLATFORM_DEMO="$<TARGET_FILE:platform_demo>")
  add_dependencies(platform_gui_test platform_demo)
endif()
