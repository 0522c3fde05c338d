# Test cartridges of the built-in codes: tamrikov_cartridge(NAME n SOURCE s [CONFIG c])
tamrikov_cartridge(NAME codes_title SOURCE ${CMAKE_SOURCE_DIR}/tests/carts/codes_title.s)
