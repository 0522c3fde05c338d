# Test cartridges of the ppuregs area: tamrikov_cartridge(NAME n SOURCE s [CONFIG c])
tamrikov_cartridge(NAME dma_modes SOURCE ${CMAKE_SOURCE_DIR}/tests/carts/dma_modes.s)
tamrikov_cartridge(NAME dma_vram64k SOURCE ${CMAKE_SOURCE_DIR}/tests/carts/dma_vram64k.s)
