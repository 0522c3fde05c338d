# Sources of the core_cpu object library.
target_sources(core_cpu PRIVATE
  ${CMAKE_SOURCE_DIR}/src/common/cpuops.cpp
  ${CMAKE_SOURCE_DIR}/src/common/cpuints.cpp
  ${CMAKE_SOURCE_DIR}/src/common/cpuinfo.cpp
)
