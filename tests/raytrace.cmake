# The analysis rays: the generated surfaces, the analysis tracer and its
# obstructions, the wavefronts and their figures, on the built model.
catoptrix_add_test(analysis_tracer_test LABEL unit SOURCES ${CMAKE_CURRENT_LIST_DIR}/analysis_tracer_test.cpp
  LIBS catoptrix_raytrace catoptrix_spot_core catoptrix_model_fixture)
catoptrix_add_test(wavefront_test LABEL unit SOURCES ${CMAKE_CURRENT_LIST_DIR}/wavefront_test.cpp
  LIBS catoptrix_raytrace catoptrix_spot_core catoptrix_model_fixture)
