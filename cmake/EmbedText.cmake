# embed_text(input output symbol): writes a C++ source defining
# `const char *const symbol`, the bytes of input with a terminating zero,
# re-run whenever input changes.
function(embed_text input output symbol)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${input})
  file(READ ${input} hex HEX)
  string(REGEX REPLACE "([0-9a-f][0-9a-f])" "0x\\1," bytes "${hex}")
  string(REGEX REPLACE "(0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,0x..,)" "\\1\n" bytes "${bytes}")
  file(WRITE ${output}.new "// Made by the build from ${input}.\nstatic const unsigned char Bytes[] = {\n${bytes}0};\nextern const char *const ${symbol};\nconst char *const ${symbol} = (const char *)Bytes;\n")
  file(COPY_FILE ${output}.new ${output} ONLY_IF_DIFFERENT)
  file(REMOVE ${output}.new)
endfunction()
