# Tests of the renderer area: tamrikov_test(name sources...)
if(EXISTS ${CMAKE_SOURCE_DIR}/src/common/memmap.h)
  tamrikov_test(gfx_tests
    ${CMAKE_CURRENT_SOURCE_DIR}/gfx_pixel_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/gfx_draw_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/gfx_clip_test.cpp
    ${CMAKE_CURRENT_SOURCE_DIR}/gfx_mode7_test.cpp
  )
endif()
# The public test cartridges through the whole machine and the headless front end.
if(EXISTS ${CMAKE_SOURCE_DIR}/src/common/memmap.h AND EXISTS ${CMAKE_SOURCE_DIR}/src/win/frontend_headless.cpp)
  tamrikov_test(gfx_cart_tests ${CMAKE_CURRENT_SOURCE_DIR}/gfx_carts_test.cpp)
endif()
