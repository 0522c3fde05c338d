# Sources of the core_renderer object library.
target_sources(core_renderer PRIVATE
  ${CMAKE_SOURCE_DIR}/src/common/gfx.cpp
  ${CMAKE_SOURCE_DIR}/src/common/sprites.cpp
  ${CMAKE_SOURCE_DIR}/src/common/pngout.cpp
)
# The drawers read video memory and the register mirror through the memory
# header; they join the build once it exists.
if(EXISTS ${CMAKE_SOURCE_DIR}/src/common/memmap.h)
  target_sources(core_renderer PRIVATE
    ${CMAKE_SOURCE_DIR}/src/common/gfxbg.cpp
    ${CMAKE_SOURCE_DIR}/src/common/gfxhelp.cpp
    ${CMAKE_SOURCE_DIR}/src/common/gfxrender.cpp
    ${CMAKE_SOURCE_DIR}/src/common/gfxtext.cpp
    ${CMAKE_SOURCE_DIR}/src/common/tile.cpp
    ${CMAKE_SOURCE_DIR}/src/common/mode7.cpp
    ${CMAKE_SOURCE_DIR}/src/common/clip.cpp
  )
endif()
