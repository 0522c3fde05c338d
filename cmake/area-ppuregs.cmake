# Sources of the core_ppuregs object library.
target_sources(core_ppuregs PRIVATE
  ${CMAKE_SOURCE_DIR}/src/common/ppu.cpp
)
