# Tests of the 3D view: camera arithmetic and palette (unit), the frame's GL call
# stream through the recording GL, and the camera in a real headless context (gl).
set(VIEW_TESTS ${CMAKE_CURRENT_LIST_DIR})
catoptrix_add_test(camera_test LABEL unit SOURCES ${VIEW_TESTS}/camera_test.cpp LIBS catoptrix_view3d catoptrix_model_fixture)
catoptrix_add_test(palette_test LABEL unit SOURCES ${VIEW_TESTS}/palette_test.cpp LIBS catoptrix_view3d catoptrix_model_fixture)
catoptrix_add_test(scene_drawing_test LABEL gl
  SOURCES ${VIEW_TESTS}/scene_drawing_test.cpp ${VIEW_TESTS}/gl_call_recorder.cpp LIBS catoptrix_view3d catoptrix_model_fixture)
catoptrix_add_test(camera_gl_test LABEL gl
  SOURCES ${VIEW_TESTS}/camera_gl_test.cpp ${VIEW_TESTS}/gl_test_context.cpp
  LIBS catoptrix_view3d catoptrix_model_fixture OpenGL::EGL)
catoptrix_add_test(scene_drawing_gl_test LABEL gl
  SOURCES ${VIEW_TESTS}/scene_drawing_gl_test.cpp ${VIEW_TESTS}/gl_test_context.cpp
  LIBS catoptrix_view3d catoptrix_model_fixture OpenGL::EGL)
