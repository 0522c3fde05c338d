# Assembles a small 65816 test cartridge with ca65/ld65 at build time.
#   tamrikov_cartridge(NAME name SOURCE file.s [CONFIG file.cfg] [CHECKSUM])
# With CHECKSUM the header carries the image's checksum and its complement
# (see CartridgeChecksum.cmake). The image lands at ${CMAKE_BINARY_DIR}/carts/<name>.sfc and the target
# cart_<name> builds it; the target `cartridges` builds them all.
find_program(CA65 ca65 REQUIRED)
find_program(LD65 ld65 REQUIRED)
if(NOT TARGET cartridges)
  add_custom_target(cartridges ALL)
endif()
set(TAMRIKOV_CART_DIR ${CMAKE_BINARY_DIR}/carts)
set(TAMRIKOV_CART_CHECKSUM_SCRIPT ${CMAKE_CURRENT_LIST_DIR}/CartridgeChecksum.cmake)

function(tamrikov_cartridge)
  cmake_parse_arguments(C "CHECKSUM" "NAME;SOURCE;CONFIG" "" ${ARGN})
  if(NOT C_CONFIG)
    set(C_CONFIG ${CMAKE_SOURCE_DIR}/tests/carts/lorom.cfg)
  endif()
  get_filename_component(src ${C_SOURCE} ABSOLUTE)
  get_filename_component(cfg ${C_CONFIG} ABSOLUTE)
  get_filename_component(srcdir ${src} DIRECTORY)
  set(obj ${TAMRIKOV_CART_DIR}/${C_NAME}.o)
  set(out ${TAMRIKOV_CART_DIR}/${C_NAME}.sfc)
  set(includes ${srcdir} ${CMAKE_SOURCE_DIR}/tests/carts)
  if(C_CHECKSUM)
    list(JOIN includes "\;" include_list)
    set(build
      COMMAND ${CMAKE_COMMAND} -DCA65=${CA65} -DLD65=${LD65} -DSOURCE=${src} -DCONFIG=${cfg}
              -DINCLUDES=${include_list} -DOBJECT=${obj} -DOUTPUT=${out} -P ${TAMRIKOV_CART_CHECKSUM_SCRIPT})
    set(script ${TAMRIKOV_CART_CHECKSUM_SCRIPT})
  else()
    set(build
      COMMAND ${CA65} --cpu 65816 -I ${srcdir} -I ${CMAKE_SOURCE_DIR}/tests/carts -o ${obj} ${src}
      COMMAND ${LD65} -C ${cfg} -o ${out} ${obj})
    set(script)
  endif()
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TAMRIKOV_CART_DIR}
    ${build}
    DEPENDS ${src} ${cfg} ${script}
    COMMENT "Assembling cartridge ${C_NAME}" VERBATIM)
  add_custom_target(cart_${C_NAME} DEPENDS ${out})
  add_dependencies(cartridges cart_${C_NAME})
endfunction()
