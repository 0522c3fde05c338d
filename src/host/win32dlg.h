// Dialog boxes and their controls, in the system's shapes: modal dialogs
// built from the templates of resources/, driven by the dialog procedure's
// messages.
#pragma once
#include "win32.h"

typedef intptr_t INT_PTR;
typedef INT_PTR(CALLBACK *DLGPROC)(HWND, UINT, WPARAM, LPARAM);

// The layer's control kinds, named in the templates.
enum : int { DLG_STATIC, DLG_BUTTON, DLG_INFO_EDIT, DLG_PATH_EDIT };

enum : UINT {
    WM_INITDIALOG = 0x0110,
    IDCANCEL = 2,
};

// Runs the dialog of template id (MAKEINTRESOURCEA) modally: WM_INITDIALOG
// with param, then the messages posted to it, until EndDialog; returns the
// value EndDialog was given, or -1 for an unknown template.
INT_PTR DialogBoxParamA(HINSTANCE instance, LPCSTR templateName, HWND owner, DLGPROC proc, LPARAM param);
BOOL EndDialog(HWND dialog, INT_PTR result);
HWND GetDlgItem(HWND dialog, int id);
BOOL SetDlgItemTextA(HWND dialog, int id, LPCSTR text);
UINT GetDlgItemTextA(HWND dialog, int id, LPSTR text, int size);
