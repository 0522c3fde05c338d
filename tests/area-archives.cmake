# Tests of the archives area: tamrikov_test(name sources...)
tamrikov_test(archives_lzh_test archives_lzh_test.cpp)
