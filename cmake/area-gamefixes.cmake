# Sources of the core_gamefixes object library.
target_sources(core_gamefixes PRIVATE
  ${CMAKE_SOURCE_DIR}/src/common/gamefix.cpp
  ${CMAKE_SOURCE_DIR}/src/common/gamefix_table.cpp
  ${CMAKE_SOURCE_DIR}/src/common/sram.cpp
  ${CMAKE_SOURCE_DIR}/src/common/twoslot.cpp
  ${CMAKE_SOURCE_DIR}/src/common/cartinfo.cpp
  ${CMAKE_SOURCE_DIR}/src/common/romname.cpp
  ${CMAKE_SOURCE_DIR}/src/common/cheats.cpp
  ${CMAKE_SOURCE_DIR}/src/common/movie.cpp
  ${CMAKE_SOURCE_DIR}/src/common/codes.cpp
  ${CMAKE_SOURCE_DIR}/src/common/audiotrack.cpp
  ${CMAKE_SOURCE_DIR}/src/win/userini.cpp
)
