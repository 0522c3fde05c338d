# Test cartridges of the cartridge chips: tamrikov_cartridge(NAME n SOURCE s [CONFIG c])
tamrikov_cartridge(NAME chips_obc1 SOURCE ${CMAKE_SOURCE_DIR}/tests/carts/chips_obc1.s)
tamrikov_cartridge(NAME chips_st010 SOURCE ${CMAKE_SOURCE_DIR}/tests/carts/chips_st010.s)
tamrikov_cartridge(NAME dsp1 SOURCE ${CMAKE_SOURCE_DIR}/tests/carts/dsp1.s)
tamrikov_cartridge(NAME dsp2 SOURCE ${CMAKE_SOURCE_DIR}/tests/carts/dsp2.s)
tamrikov_cartridge(NAME chips_sdd1 SOURCE ${CMAKE_SOURCE_DIR}/tests/carts/chips_sdd1.s
  CONFIG ${CMAKE_SOURCE_DIR}/tests/carts/chips_sdd1.cfg)
tamrikov_cartridge(NAME dsp3 SOURCE ${CMAKE_SOURCE_DIR}/tests/carts/dsp3.s)
tamrikov_cartridge(NAME chips_sa1 SOURCE ${CMAKE_SOURCE_DIR}/tests/carts/chips_sa1.s)
tamrikov_cartridge(NAME chips_spc7110 SOURCE ${CMAKE_SOURCE_DIR}/tests/carts/chips_spc7110.s
  CONFIG ${CMAKE_SOURCE_DIR}/tests/carts/chips_spc7110.cfg)
tamrikov_cartridge(NAME dsp4 SOURCE ${CMAKE_SOURCE_DIR}/tests/carts/dsp4.s)
tamrikov_cartridge(NAME chips_srtc SOURCE ${CMAKE_SOURCE_DIR}/tests/carts/chips_srtc.s)
tamrikov_cartridge(NAME chips_c4 SOURCE ${CMAKE_SOURCE_DIR}/tests/carts/chips_c4.s)
