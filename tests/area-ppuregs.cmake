# Tests of the ppuregs area: tamrikov_test(name sources...)
tamrikov_test(ppuregs_registers_test ${CMAKE_CURRENT_SOURCE_DIR}/ppuregs_registers_test.cpp)
tamrikov_test(ppuregs_dma_test ${CMAKE_CURRENT_SOURCE_DIR}/ppuregs_dma_test.cpp)
tamrikov_test(ppuregs_ports_test ${CMAKE_CURRENT_SOURCE_DIR}/ppuregs_ports_test.cpp)
