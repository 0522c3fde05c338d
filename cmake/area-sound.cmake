# Sources of the core_sound object library.
target_sources(core_sound PRIVATE
  ${CMAKE_SOURCE_DIR}/src/common/apu.cpp
)
