# Sources of the core_ppuregs object library.
target_sources(core_ppuregs PRIVATE
  ${CMAKE_SOURCE_DIR}/src/common/ppu.cpp
  ${CMAKE_SOURCE_DIR}/src/common/ports.cpp
  ${CMAKE_SOURCE_DIR}/src/common/dma.cpp
  ${CMAKE_SOURCE_DIR}/src/common/chips/bsx.cpp
  ${CMAKE_SOURCE_DIR}/src/common/chips/c4.cpp
  ${CMAKE_SOURCE_DIR}/src/common/chips/dsp.cpp
  ${CMAKE_SOURCE_DIR}/src/common/chips/obc1.cpp
  ${CMAKE_SOURCE_DIR}/src/common/chips/sa1.cpp
  ${CMAKE_SOURCE_DIR}/src/common/chips/sdd1.cpp
  ${CMAKE_SOURCE_DIR}/src/common/chips/seta.cpp
  ${CMAKE_SOURCE_DIR}/src/common/chips/spc7110.cpp
  ${CMAKE_SOURCE_DIR}/src/common/chips/srtc.cpp
  ${CMAKE_SOURCE_DIR}/src/common/superfx/superfx.cpp
)
