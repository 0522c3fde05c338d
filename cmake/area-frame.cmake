# Sources of the core_frame object library.
target_sources(core_frame PRIVATE
  ${CMAKE_SOURCE_DIR}/src/common/cpuexec.cpp
  ${CMAKE_SOURCE_DIR}/src/common/reset.cpp
  ${CMAKE_SOURCE_DIR}/src/common/cpuio.cpp
  ${CMAKE_SOURCE_DIR}/src/common/controls.cpp
  ${CMAKE_SOURCE_DIR}/src/win/frontend_headless.cpp
)
