// Dialogs and controls are the system's own on Windows.
#pragma once
#include "win32.h"
