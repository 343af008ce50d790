# Tests of the spot diagrams: bounds, frame, Airy radii and marks without GL
# (unit), the drawing's GL call stream through the recording GL, and the
# projection in a real headless context (gl).
set(SPOT_TESTS ${CMAKE_CURRENT_LIST_DIR})
catoptrix_add_test(spot_bounds_test LABEL unit SOURCES ${SPOT_TESTS}/spot_bounds_test.cpp
  LIBS catoptrix_spot_core catoptrix_model_fixture)
catoptrix_add_test(spot_drawing_test LABEL gl
  SOURCES ${SPOT_TESTS}/spot_drawing_test.cpp ${SPOT_TESTS}/gl_call_recorder.cpp LIBS catoptrix_spot catoptrix_model_fixture)
catoptrix_add_test(spot_projection_test LABEL gl
  SOURCES ${SPOT_TESTS}/spot_projection_test.cpp ${SPOT_TESTS}/gl_test_context.cpp
  LIBS catoptrix_spot catoptrix_model_fixture OpenGL::EGL)
catoptrix_add_test(spot_statistics_test LABEL unit SOURCES ${SPOT_TESTS}/spot_statistics_test.cpp
  LIBS catoptrix_spot_core catoptrix_model_fixture)
catoptrix_add_test(through_focus_test LABEL unit SOURCES ${SPOT_TESTS}/through_focus_test.cpp
  LIBS catoptrix_spot_core catoptrix_model_fixture)
