# Test cartridges of the memory area: tamrikov_cartridge(NAME n SOURCE s [CONFIG c])
tamrikov_cartridge(NAME memory_bus SOURCE ${CMAKE_SOURCE_DIR}/tests/carts/memory_bus.s)
tamrikov_cartridge(NAME zero_title SOURCE ${CMAKE_SOURCE_DIR}/tests/carts/zero_title.s)
