// The two-slot cartridge window (dialog 130, or 129 for the Japanese
// interface): the two slot images are chosen, cleared and started as one
// game. The paths live in GuiSettings, so the window reopens with them.
#pragma once
#include "desktop.h"  // the open-ROM modes the window uses
#include "win32dlg.h"

enum : int {
    MULTI_CART_DIALOG_JAPANESE = 129,
    MULTI_CART_DIALOG_ENGLISH = 130,
    IDC_MC_START = 1204,
    IDC_MC_CANCEL = 1205,
    IDC_MC_SELECT_A = 1206,
    IDC_MC_SELECT_B = 1207,
    IDC_MC_CLEAR_A = 1208,
    IDC_MC_CLEAR_B = 1209,
    IDC_MC_PATH_A = 1210,
    IDC_MC_PATH_B = 1211,
};


int ShowMultiCartWindow(HWND owner);
INT_PTR CALLBACK MultiCartWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
void FillMultiCartWindow(HWND window);
// The front end's open-ROM command for those modes (null: none).
extern void (*MultiCartOpenRomHook)(HWND window, int mode);
