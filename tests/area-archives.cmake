# Tests of the archives area: tamrikov_test(name sources...)
tamrikov_test(archives_lzh_test archives_lzh_test.cpp)
tamrikov_test(archives_zip_test archives_zip_test.cpp)
tamrikov_test(archives_zipload_test archives_zipload_test.cpp)
tamrikov_test(archives_lzhload_test archives_lzhload_test.cpp)
# Every accepted form of the test cartridges through the real load, and
# hostile files that must leave the running game as it was.
tamrikov_test(archives_formats_test archives_formats_test.cpp)
if(TARGET tamrikov-headless)
  add_dependencies(archives_formats_test tamrikov-headless)
endif()
