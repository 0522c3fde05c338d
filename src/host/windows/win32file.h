// The open dialog and the folder browser are the system's own on Windows.
#pragma once
#include "win32.h"
