# Test cartridges of the cpu area: tamrikov_cartridge(NAME n SOURCE s [CONFIG c])
tamrikov_cartridge(NAME cpu_groups SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/cpu_groups.s)
tamrikov_cartridge(NAME cpu_interrupts SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/cpu_interrupts.s)
tamrikov_cartridge(NAME cpu_idle SOURCE ${CMAKE_CURRENT_SOURCE_DIR}/cpu_idle.s)
