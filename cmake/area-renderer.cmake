# Sources of the core_renderer object library.
target_sources(core_renderer PRIVATE
  ${CMAKE_SOURCE_DIR}/src/common/gfx.cpp
)
