# Tests of the cpu area: tamrikov_test(name sources...)
tamrikov_test(cpu_tests
  ${CMAKE_CURRENT_SOURCE_DIR}/cpu_ops_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/cpu_ints_test.cpp
  ${CMAKE_CURRENT_SOURCE_DIR}/cpu_cart_test.cpp
)
