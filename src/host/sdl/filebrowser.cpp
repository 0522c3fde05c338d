// The open dialog and the folder browser drawn by the interface layer.
#include "filechooser.h"

bool BackendChooseFile(HostFileChooser &) { return false; }
