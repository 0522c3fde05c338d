# Assembles and links a test cartridge whose header carries its checksum and
# complement, which the linker cannot compute: the image is linked once with
# the header's placeholder pair ($0000 and $FFFF), its bytes are summed, and
# it is assembled again with CART_CHECKSUM defined. A value and its
# complement always add the same bytes to the sum, so the second image sums
# to the value it carries.
#   cmake -DCA65=... -DLD65=... -DSOURCE=... -DCONFIG=... -DINCLUDES=a;b
#         -DOBJECT=... -DOUTPUT=... -P CartridgeChecksum.cmake
# The image must be a power of two in size with a title whose last byte is
# not zero, so the console's checksum is the plain byte sum.
set(include_args)
foreach(dir IN LISTS INCLUDES)
  list(APPEND include_args -I ${dir})
endforeach()

function(assemble_and_link output)
  execute_process(COMMAND ${CA65} --cpu 65816 ${include_args} ${ARGN} -o ${OBJECT} ${SOURCE}
                  RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "ca65 failed on ${SOURCE}")
  endif()
  execute_process(COMMAND ${LD65} -C ${CONFIG} -o ${output} ${OBJECT} RESULT_VARIABLE failed)
  if(failed)
    message(FATAL_ERROR "ld65 failed on ${SOURCE}")
  endif()
endfunction()

assemble_and_link(${OUTPUT}.unsummed)
file(SIZE ${OUTPUT}.unsummed size)
math(EXPR below "${size} & (${size} - 1)")
if(size LESS 0x8000 OR NOT below EQUAL 0)
  message(FATAL_ERROR "${SOURCE}: the image (${size} bytes) is not a power of two of 32 KiB or more")
endif()
file(READ ${OUTPUT}.unsummed hex HEX)
string(SUBSTRING "${hex}" 65448 2 last_title_byte)  # image offset $7FD4
if(last_title_byte STREQUAL "00")
  message(FATAL_ERROR "${SOURCE}: a title ending in a zero byte is summed without its header")
endif()
# Only the bytes that are not zero add anything.
string(REGEX MATCHALL "[0-9a-f][0-9a-f]" bytes "${hex}")
list(REMOVE_ITEM bytes 00)
set(sum 0)
foreach(byte IN LISTS bytes)
  math(EXPR sum "${sum} + 0x${byte}")
endforeach()
math(EXPR sum "${sum} & 0xFFFF" OUTPUT_FORMAT HEXADECIMAL)
string(REPLACE "0x" "$" sum "${sum}")
assemble_and_link(${OUTPUT} -D CART_CHECKSUM=${sum})
file(REMOVE ${OUTPUT}.unsummed)
