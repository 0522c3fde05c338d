# Sources of the core_host object library.
target_sources(core_host PRIVATE
  ${CMAKE_SOURCE_DIR}/src/host/profile.cpp
)
