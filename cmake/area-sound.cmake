# Sources of the core_sound object library.
target_sources(core_sound PRIVATE
  ${CMAKE_SOURCE_DIR}/src/common/apu.cpp
  ${CMAKE_SOURCE_DIR}/src/common/spc700.cpp
  ${CMAKE_SOURCE_DIR}/src/common/dsp.cpp
  ${CMAKE_SOURCE_DIR}/src/common/soundmix.cpp
  ${CMAKE_SOURCE_DIR}/src/common/wavout.cpp
)
