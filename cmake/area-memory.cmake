# Sources of the core_memory object library.
target_sources(core_memory PRIVATE
  ${CMAKE_SOURCE_DIR}/src/common/memmap.cpp
  ${CMAKE_SOURCE_DIR}/src/common/maps.cpp
  ${CMAKE_SOURCE_DIR}/src/common/loadrom.cpp
  ${CMAKE_SOURCE_DIR}/src/common/identify.cpp
  ${CMAKE_SOURCE_DIR}/src/common/settings.cpp
)
