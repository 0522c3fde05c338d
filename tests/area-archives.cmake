# Tests of the archives area: tamrikov_test(name sources...)
tamrikov_test(archives_lzh_test archives_lzh_test.cpp)
tamrikov_test(archives_zip_test archives_zip_test.cpp)
tamrikov_test(archives_zipload_test archives_zipload_test.cpp)
