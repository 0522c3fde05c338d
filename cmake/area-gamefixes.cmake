# Sources of the core_gamefixes object library.
target_sources(core_gamefixes PRIVATE
  ${CMAKE_SOURCE_DIR}/src/common/movie.cpp
  ${CMAKE_SOURCE_DIR}/src/common/audiotrack.cpp
)
