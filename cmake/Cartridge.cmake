# Assembles a small 65816 test cartridge with ca65/ld65 at build time.
#   tamrikov_cartridge(NAME name SOURCE file.s [CONFIG file.cfg])
# The image lands at ${CMAKE_BINARY_DIR}/carts/<name>.sfc and the target
# cart_<name> builds it; the target `cartridges` builds them all.
find_program(CA65 ca65 REQUIRED)
find_program(LD65 ld65 REQUIRED)
if(NOT TARGET cartridges)
  add_custom_target(cartridges ALL)
endif()
set(TAMRIKOV_CART_DIR ${CMAKE_BINARY_DIR}/carts)

function(tamrikov_cartridge)
  cmake_parse_arguments(C "" "NAME;SOURCE;CONFIG" "" ${ARGN})
  if(NOT C_CONFIG)
    set(C_CONFIG ${CMAKE_SOURCE_DIR}/tests/carts/lorom.cfg)
  endif()
  get_filename_component(src ${C_SOURCE} ABSOLUTE)
  get_filename_component(cfg ${C_CONFIG} ABSOLUTE)
  get_filename_component(srcdir ${src} DIRECTORY)
  set(obj ${TAMRIKOV_CART_DIR}/${C_NAME}.o)
  set(out ${TAMRIKOV_CART_DIR}/${C_NAME}.sfc)
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TAMRIKOV_CART_DIR}
    COMMAND ${CA65} --cpu 65816 -I ${srcdir} -I ${CMAKE_SOURCE_DIR}/tests/carts -o ${obj} ${src}
    COMMAND ${LD65} -C ${cfg} -o ${out} ${obj}
    DEPENDS ${src} ${cfg}
    COMMENT "Assembling cartridge ${C_NAME}" VERBATIM)
  add_custom_target(cart_${C_NAME} DEPENDS ${out})
  add_dependencies(cartridges cart_${C_NAME})
endfunction()
