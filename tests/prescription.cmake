# The mirror export: the fits on tables of their own and the export of the
# built model.
catoptrix_add_test(mirror_fit_test LABEL unit SOURCES mirror_fit_test.cpp
                   LIBS catoptrix_prescription)
catoptrix_add_test(mirror_export_test LABEL unit SOURCES mirror_export_test.cpp
                   LIBS catoptrix_model_fixture catoptrix_prescription)
