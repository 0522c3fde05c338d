# Test cartridges of the sound area: tamrikov_cartridge(NAME n SOURCE s [CONFIG c])
tamrikov_cartridge(NAME sound_timer SOURCE ${CMAKE_SOURCE_DIR}/tests/carts/sound_timer.s)
