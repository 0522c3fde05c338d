# Sources of the core_frame object library.
target_sources(core_frame PRIVATE
  ${CMAKE_SOURCE_DIR}/src/common/cpuexec.cpp
)
