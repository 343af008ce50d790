# The analysis's own pieces without a model build: the f-numbers of a focus.
catoptrix_add_test(f_numbers_test LABEL unit SOURCES ${CMAKE_CURRENT_LIST_DIR}/f_numbers_test.cpp
  LIBS catoptrix_analysis)
