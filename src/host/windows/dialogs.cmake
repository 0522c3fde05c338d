# Writes the resource script of the dialog templates (OUTPUT) once every
# control kind of resources/dialogs.inc has its row in dialogs_rc.h:
#   cmake -DCPP=... -DRESOURCES=... -DHERE=... -DOUTPUT=... -P dialogs.cmake
set(probe ${OUTPUT}.probe.c)
file(WRITE ${probe} "#include \"dialogs_rc.h\"\n#include \"dialogs.inc\"\n")
execute_process(COMMAND ${CPP} -E -P -xc -I${HERE} -I${RESOURCES} ${probe}
  OUTPUT_VARIABLE expanded RESULT_VARIABLE failed)
file(REMOVE ${probe})
if(failed)
  message(FATAL_ERROR "resources/dialogs.inc: the preprocessor failed")
endif()
string(REGEX MATCHALL "TAMRIKOV_KIND_[A-Za-z0-9_]*" unknown "${expanded}")
if(unknown)
  list(REMOVE_DUPLICATES unknown)
  list(TRANSFORM unknown REPLACE "^TAMRIKOV_KIND_" "")
  string(REPLACE ";" ", " unknown "${unknown}")
  message(FATAL_ERROR "resources/dialogs.inc: control kind(s) ${unknown} have no row in src/host/windows/dialogs_rc.h")
endif()
# Texts are UTF-8, as in every resource of the program.
file(WRITE ${OUTPUT}.tmp "#pragma code_page(65001)\n#include <windows.h>\n#include <commctrl.h>\n#include \"dialogs_rc.h\"\n#include \"dialogs.inc\"\n")
file(RENAME ${OUTPUT}.tmp ${OUTPUT})
