# Sources of the core_archives object library.
target_sources(core_archives PRIVATE
  ${CMAKE_SOURCE_DIR}/src/common/loadzip.cpp
  ${CMAKE_SOURCE_DIR}/src/common/unzip_legacy.cpp
  ${CMAKE_SOURCE_DIR}/src/common/loadlzh.cpp
  ${CMAKE_SOURCE_DIR}/src/common/lzhdecode.cpp
)
