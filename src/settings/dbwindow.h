// The database window (dialog 128, or 127 for the Japanese interface).
#pragma once
#include "win32dlg.h"

enum : int {
    DB_WINDOW_DIALOG_JAPANESE = 127,
    DB_WINDOW_DIALOG_ENGLISH = 128,
    IDC_DB_INFO = 1194,
    IDC_DB_MESSAGES = 1196,
    IDC_DB_TIPS = 1197,
    IDC_DB_OPEN_ROM = 1198,
    IDC_DB_CLOSE = 1199,
};

// Runs the window modally over owner; returns when it is closed.
void ShowDatabaseWindow(HWND owner);
INT_PTR CALLBACK DatabaseWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Fills the window for the loaded game; nothing while none is loaded.
void FillDatabaseWindow(HWND window);
// The front end's open-ROM dialog in its database-window mode (null: none).
extern void (*DatabaseOpenRomHook)(HWND window);
