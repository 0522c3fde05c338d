# Test cartridges of the frame area: tamrikov_cartridge(NAME n SOURCE s [CONFIG c] [CHECKSUM])
tamrikov_cartridge(NAME demo SOURCE ${CMAKE_SOURCE_DIR}/tests/carts/demo.s
                   CONFIG ${CMAKE_SOURCE_DIR}/tests/carts/lorom128k.cfg CHECKSUM)
tamrikov_cartridge(NAME frame_events SOURCE ${CMAKE_SOURCE_DIR}/tests/carts/frame_events.s)
tamrikov_cartridge(NAME frame_nmi SOURCE ${CMAKE_SOURCE_DIR}/tests/carts/frame_nmi.s)
tamrikov_cartridge(NAME pad_start SOURCE ${CMAKE_SOURCE_DIR}/tests/carts/pad_start.s)
