// The settings sheet: its page table, its opening, and the bookkeeping of
// changes, applies and defaults that every page shares.
#include "sheet.h"

#include "desktop.h"
#include "gui.h"
#include "settings.h"
#include "soundout.h"

SettingsSheetStateRecord SettingsSheetState;
SharedPageCopies SharedCopies;

// The pages in sheet order. Each page adds its row here, at its index.
const SettingsPageRow SettingsPages[] = {
    {PAGE_SETTINGS, 113, 109, CopySettingsPageValues, ApplySettingsPage, DefaultSettingsPage, SettingsPageProc},
    {PAGE_EMULATION, 111, 126, CopyEmulationPageValues, ApplyEmulationPage, DefaultEmulationPage, EmulationPageProc},
    {PAGE_CONTROLLER, 112, 108, CopyControllerPageValues, ApplyControllerPage, DefaultControllerPage,
     ControllerPageProc},
    {PAGE_FOLDERS, 105, 110, CopyFolderPageValues, ApplyFolderPage, DefaultFolderPage, FolderPageProc},
    {PAGE_OTHER, 124, 102, CopyOtherPageValues, ApplyOtherPage, DefaultOtherPage, OtherPageProc},
};
const int SettingsPageRows = sizeof SettingsPages / sizeof SettingsPages[0];

namespace {

bool Japanese() { return GuiState.UiLanguage != 0; }

}  // namespace

int ShowSettingsSheet(HWND owner) {
    SuspendState.DisplayResetFailed = 0;
    const HINSTANCE instance = (HINSTANCE)GetWindowLongPtrA(owner, GWLP_HINSTANCE);
    HPROPSHEETPAGE pages[SETTINGS_PAGE_COUNT];
    UINT start = 0;
    for (int i = 0; i < SettingsPageRows; i++) {
        const SettingsPageRow &row = SettingsPages[i];
        PROPSHEETPAGEA page{};
        page.dwSize = sizeof page;
        page.dwFlags = PSP_HASHELP;
        page.hInstance = instance;
        page.pszTemplate = MAKEINTRESOURCEA(Japanese() ? row.JapaneseTemplate : row.EnglishTemplate);
        page.pfnDlgProc = row.Proc;
        pages[i] = CreatePropertySheetPageA(&page);
        if ((uint32)row.Index == SettingsSheetState.StartPage)
            start = (UINT)i;
    }
    PROPSHEETHEADERA header{};
    header.dwSize = sizeof header;
    header.dwFlags = PSH_USEICONID | PSH_USECALLBACK;
    header.hwndParent = owner;
    header.hInstance = instance;
    header.pszIcon = MAKEINTRESOURCEA(SETTINGS_SHEET_ICON);
    header.pszCaption = Japanese() ? "環境設定" : "Configuration Settings";
    header.nPages = (UINT)SettingsPageRows;
    header.nStartPage = start;
    header.phpage = pages;
    header.pfnCallback = SettingsSheetCallback;

    // The Settings page applies two copies the SNES Emulation page edits:
    // they start as the live values whichever pages there are.
    SharedCopies.Transparency = GuiSettings.Transparency;
    SharedCopies.GFXengine2 = PortOptions.GFXengine2;
    for (int i = 0; i < SettingsPageRows; i++)
        SettingsPages[i].Copy();
    SettingsSheetState.Applied = SettingsSheetState.DefaultsLoaded = 0;
    SettingsSheetState.TouchedPages = 0;
    for (HWND &page : SettingsSheetState.PageWindows)
        page = nullptr;
    const int result = (int)PropertySheetA(&header);
    for (HWND &page : SettingsSheetState.PageWindows)
        page = nullptr;
    SettingsSheetState.Sheet = nullptr;
    return result;
}

int CALLBACK SettingsSheetCallback(HWND sheet, UINT message, LPARAM) {
    if (message != PSCB_INITIALIZED)
        return 0;
    // No context-help button in the caption.
    SetWindowLongA(sheet, GWL_EXSTYLE, GetWindowLongA(sheet, GWL_EXSTYLE) & ~(LONG)WS_EX_CONTEXTHELP);
    SetDlgItemTextA(sheet, SHEET_HELP_BUTTON, Japanese() ? "初期設定ロード" : "Load default");
    SettingsSheetState.Sheet = sheet;
    SettingsSheetState.SheetProc = (WNDPROC)GetWindowLongPtrA(sheet, GWLP_WNDPROC);
    return 0;
}

void MarkSheetChanged(HWND page) {
    PropSheet_Changed(GetParent(page), page);
    SettingsSheetState.Applied = 0;
    SettingsSheetState.DefaultsLoaded = 0;
}

void ApplySettingsSheet() {
    if (SettingsSheetState.Applied)
        return;
    SettingsSheetState.Applied = 1;
    for (int i = 0; i < SettingsPageRows; i++)
        if (SettingsSheetState.TouchedPages & (1u << SettingsPages[i].Index))
            SettingsPages[i].Apply();
    SettingsSheetState.TouchedPages = 0;
}

void LoadDefaultSettings(HWND page) {
    if (SettingsSheetState.DefaultsLoaded)
        return;
    SettingsSheetState.DefaultsLoaded = 1;
    for (int i = 0; i < SettingsPageRows; i++)
        SettingsPages[i].Defaults();
    PropSheet_Changed(GetParent(page), page);
    SettingsSheetState.Applied = 0;
}

UINT SettingsPageNotify(HWND page, int index, LPARAM notification) {
    const NMHDR *header = (const NMHDR *)notification;
    if (!header)
        return 0;
    switch (header->code) {
    case PSN_SETACTIVE:
        SettingsSheetState.TouchedPages |= 1u << index;
        SettingsSheetState.StartPage = (uint32)index;
        break;
    case PSN_APPLY:
        SettingsSheetState.TouchedPages |= 1u << index;
        ApplySettingsSheet();
        break;
    case PSN_HELP:
        LoadDefaultSettings(page);
        break;
    }
    // No page refuses to lose the focus or to apply.
    SetWindowLongPtrA(page, DWLP_MSGRESULT, 0);
    return header->code;
}

// The front end's settings command runs this sheet, then rebuilds the
// outputs the apply asked for (the display with the new filter, the sound
// output from the new sound mode's row).
static void OpenSettingsSheet(HWND owner) {
    ShowSettingsSheet(owner);
    ApplySettingsSheetRequests();
}
static const bool kLauncherSet = (ShowSettingsSheetHook = OpenSettingsSheet, true);
