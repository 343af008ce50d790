# Reading files a user names, and text from outside made safe to show.
catoptrix_add_test(file_reader_test LABEL unit SOURCES file_reader_test.cpp
                   LIBS catoptrix_files catoptrix_report_run)
catoptrix_add_test(printable_text_test LABEL unit SOURCES printable_text_test.cpp
                   LIBS catoptrix_files)
