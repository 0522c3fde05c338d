# Tests of the memory area: tamrikov_test(name sources...)
tamrikov_test(memory_load_test ${CMAKE_CURRENT_SOURCE_DIR}/memory_load_test.cpp)
tamrikov_test(memory_bus_test ${CMAKE_CURRENT_SOURCE_DIR}/memory_bus_test.cpp)
tamrikov_test(memory_maps_test ${CMAKE_CURRENT_SOURCE_DIR}/memory_maps_test.cpp)
