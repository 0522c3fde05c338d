# Test cartridges of the SuperFX area: tamrikov_cartridge(NAME n SOURCE s [CONFIG c])
tamrikov_cartridge(NAME superfx_host SOURCE ${CMAKE_SOURCE_DIR}/tests/carts/superfx_host.s)
tamrikov_cartridge(NAME superfx_version SOURCE ${CMAKE_SOURCE_DIR}/tests/carts/superfx_version.s)
tamrikov_cartridge(NAME superfx_long_job SOURCE ${CMAKE_SOURCE_DIR}/tests/carts/superfx_long_job.s)
