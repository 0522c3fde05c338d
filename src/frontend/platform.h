// The one platform header of the desktop program: the system's own headers
// on Windows, the platform layer's declarations everywhere else.
#pragma once
#ifdef _WIN32
#ifndef CINTERFACE
#define CINTERFACE
#endif
#include <windows.h>
#include <mmsystem.h>
#include <ddraw.h>
#include <dsound.h>
#ifndef DIRECTINPUT_VERSION
#define DIRECTINPUT_VERSION 0x0500
#endif
#include <dinput.h>
#include <shellapi.h>
#include <commctrl.h>
#include <commdlg.h>
#include <shlobj.h>
#else
#include "win32.h"
#include "dsound.h"
#include "win32file.h"
#endif
