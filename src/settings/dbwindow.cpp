// The database window: a modal dialog showing the loaded cartridge's
// information and its entry in "TOV_DB.ini"; a ROM opened from it or dropped
// onto it is shown at once.
#include "dbwindow.h"

#include "apu.h"
#include "dbtexts.h"
#include "desktop.h"
#include "gui.h"
#include "win32dlg.h"

void (*DatabaseOpenRomHook)(HWND window);

namespace {

// The texts are in code page 932, as the database file and the cartridge
// header give them; the window shows them in the system's code page.
void SetShownText(HWND window, int id, const char *cp932) {
    static char shown[DATABASE_WINDOW_TEXT_SIZE * 3];
    SetDlgItemTextA(window, id, ShownFromCp932(cp932, shown, (int)sizeof shown));
}

void ShowNewCartridge(HWND window) {
    // The window stays open over the new game: keep it silent meanwhile.
    SetSoundMute(true);
    FillDatabaseWindow(window);
}

}  // namespace

void FillDatabaseWindow(HWND window) {
    if (GuiState.Idle)
        return;
    const bool japanese = GuiState.UiLanguage == 1;
    BuildDatabaseWindowTexts(japanese);
    SetShownText(window, IDC_DB_INFO, DatabaseWindowTexts.Info);
    if (DatabaseWindowTexts.Lists) {
        SetShownText(window, IDC_DB_MESSAGES, DatabaseWindowTexts.Messages);
        SetShownText(window, IDC_DB_TIPS, DatabaseWindowTexts.Tips);
    }
}

INT_PTR CALLBACK DatabaseWindowProc(HWND window, UINT message, WPARAM wParam, LPARAM) {
    switch (message) {
    case WM_INITDIALOG:
        FillDatabaseWindow(window);
        DragAcceptFiles(window, TRUE);
        break;
    case WM_DROPFILES:
        HandleDropFiles(window, (HDROP)wParam);
        ShowNewCartridge(window);
        break;
    case WM_COMMAND:
        switch (wParam & 0xFFFF) {
        case IDC_DB_OPEN_ROM:
            if (DatabaseOpenRomHook)
                DatabaseOpenRomHook(window);
            ShowNewCartridge(window);
            break;
        case IDC_DB_CLOSE:
        case IDCANCEL:
            EndDialog(window, 0);
            ClearScreenBuffers();
            RedrawOutput();
            break;
        }
        break;
    }
    // Never handled: the system then sets no default focus.
    return 0;
}

void ShowDatabaseWindow(HWND owner) {
    const int dialog = GuiState.UiLanguage == 1 ? DB_WINDOW_DIALOG_JAPANESE : DB_WINDOW_DIALOG_ENGLISH;
    DialogBoxParamA(GetModuleHandleA(nullptr), MAKEINTRESOURCEA(dialog), owner, DatabaseWindowProc, 0);
}

// The front end's "DataBase Window" command runs this window.
static const bool kLauncherSet = (ShowDatabaseWindowHook = ShowDatabaseWindow, true);
static const bool kOpenRomSet = (DatabaseOpenRomHook = [](HWND window) { OpenRomCommand(window, OPEN_ROM_DATABASE); }, true);
