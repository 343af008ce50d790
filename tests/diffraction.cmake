# The diffraction mathematics against the analytic cases: Zernike fits, the
# PSF and its Strehl ratio, the MTF and the encircled energy.
set(DIFFRACTION_TESTS ${CMAKE_CURRENT_LIST_DIR})
catoptrix_add_test(zernike_test LABEL unit SOURCES ${DIFFRACTION_TESTS}/zernike_test.cpp
  LIBS catoptrix_diffraction)
catoptrix_add_test(psf_test LABEL unit SOURCES ${DIFFRACTION_TESTS}/psf_test.cpp
  LIBS catoptrix_diffraction)
catoptrix_add_test(mtf_test LABEL unit SOURCES ${DIFFRACTION_TESTS}/mtf_test.cpp
  LIBS catoptrix_diffraction)
catoptrix_add_test(encircled_energy_test LABEL unit SOURCES ${DIFFRACTION_TESTS}/encircled_energy_test.cpp
  LIBS catoptrix_diffraction)
catoptrix_add_test(pupil_grid_test LABEL unit SOURCES ${DIFFRACTION_TESTS}/pupil_grid_test.cpp
  LIBS catoptrix_diffraction)
