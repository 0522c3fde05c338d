// The two-slot cartridge window. It keeps no state of its own: the slot
// paths are the front end's, and choosing and starting are its open-ROM
// command's modes.
#include "multicart.h"

#include "apu.h"
#include "desktop.h"
#include "gui.h"

void (*MultiCartOpenRomHook)(HWND window, int mode);

namespace {

void OpenRom(HWND window, int mode) {
    if (MultiCartOpenRomHook)
        MultiCartOpenRomHook(window, mode);
}

// After a change of slot the window shows the paths again; the game behind
// it stays silent while the window is open.
void Refill(HWND window) {
    SetSoundMute(true);
    FillMultiCartWindow(window);
}

void Close(HWND window) {
    EndDialog(window, 0);
    ClearScreenBuffers();
    RedrawOutput();
}

}  // namespace

void FillMultiCartWindow(HWND window) {
    SetDlgItemTextA(window, IDC_MC_PATH_A, GuiSettings.SlotAPath);
    SetDlgItemTextA(window, IDC_MC_PATH_B, GuiSettings.SlotBPath);
}

INT_PTR CALLBACK MultiCartWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM) {
    if (message == WM_INITDIALOG) {
        FillMultiCartWindow(window);
        return 0;
    }
    if (message != WM_COMMAND)
        return 0;
    // By the control's id alone; the notification code is not looked at.
    switch (wParam & 0xFFFF) {
    case IDC_MC_SELECT_A:
        OpenRom(window, OPEN_ROM_SLOT_A);
        Refill(window);
        break;
    case IDC_MC_SELECT_B:
        OpenRom(window, OPEN_ROM_SLOT_B);
        Refill(window);
        break;
    case IDC_MC_CLEAR_A:
        GuiSettings.SlotAPath[0] = 0;
        Refill(window);
        break;
    case IDC_MC_CLEAR_B:
        GuiSettings.SlotBPath[0] = 0;
        Refill(window);
        break;
    case IDC_MC_START:
        OpenRom(window, OPEN_ROM_TWO_SLOTS);
        Close(window);
        break;
    case IDC_MC_CANCEL:
    case IDCANCEL:
        Close(window);
        break;
    }
    return 0;
}

int ShowMultiCartWindow(HWND owner) {
    const int dialog = GuiState.UiLanguage ? MULTI_CART_DIALOG_JAPANESE : MULTI_CART_DIALOG_ENGLISH;
    DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(dialog), owner, MultiCartWindowProc, 0);
    return 0;
}

// The front end's "Sufami Turbo Open Multi ROM" command runs this window.
static const bool kLauncherSet = (ShowMultiCartWindowHook = [](HWND owner) { ShowMultiCartWindow(owner); }, true);
static const bool kOpenRomSet = (MultiCartOpenRomHook = OpenRomCommand, true);
