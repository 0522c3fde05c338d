// On Windows the platform layer is the system itself: program files that
// include the layer's header get the system's own headers instead.
#pragma once
#ifndef CINTERFACE
#define CINTERFACE
#endif
#include <windows.h>
#include <mmsystem.h>
#include <commctrl.h>
#include <commdlg.h>
#include <shlobj.h>
