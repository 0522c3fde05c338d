// The settings sheet: one modal property sheet of five pages over working
// copies of the live settings. OK or Apply copies the working copies of the
// pages shown in this opening back; Cancel drops them; the Help button,
// relabelled "Load default", puts every page's working copies back to the
// built-in defaults.
#pragma once
#include "port.h"
#include "win32dlg.h"

// The pages in sheet order; a page's bit in TouchedPages is 1 << its index.
enum SettingsPageIndex : int {
    PAGE_SETTINGS, PAGE_EMULATION, PAGE_CONTROLLER, PAGE_FOLDERS, PAGE_OTHER, SETTINGS_PAGE_COUNT
};

// One row of the sheet's page table (sheet.cpp): the templates of both
// interfaces and the page's operations.
struct SettingsPageRow {
    int Index;  // SettingsPageIndex
    int EnglishTemplate, JapaneseTemplate;
    void (*Copy)();      // live values into the working copies
    void (*Apply)();     // working copies into the live records, with the side effects
    void (*Defaults)();  // built-in defaults into the working copies, refilling the page if it exists
    DLGPROC Proc;
};
extern const SettingsPageRow SettingsPages[];
extern const int SettingsPageRows;

struct SettingsSheetStateRecord {
    HWND Sheet;
    WNDPROC SheetProc;  // the sheet's procedure before any subclassing
    uint32 StartPage;   // the page shown when the sheet opens: the one shown last
    uint32 TouchedPages;
    uint8 Applied, DefaultsLoaded;
    // Set by each page at its WM_INITDIALOG; cleared when the sheet opens.
    HWND PageWindows[SETTINGS_PAGE_COUNT];
    int32 CurrentPad;   // the Controller page's pad, kept across openings
};
extern SettingsSheetStateRecord SettingsSheetState;

enum : int {
    SETTINGS_SHEET_ICON = 113,
    // The sheet's own Help button and Apply button.
    SHEET_HELP_BUTTON = 9,
    SHEET_APPLY_BUTTON = 12321,
};

int ShowSettingsSheet(HWND owner);
void ApplySettingsSheet();
void LoadDefaultSettings(HWND page);
void MarkSheetChanged(HWND page);
int CALLBACK SettingsSheetCallback(HWND sheet, UINT message, LPARAM value);
// The rules every page follows for the sheet's WM_NOTIFY: PSN_SETACTIVE marks
// the page touched and makes it the start page, PSN_APPLY marks it and
// applies the sheet, PSN_HELP loads the defaults. Answers the notification
// code so the page can add its own work; the page then answers 0.
UINT SettingsPageNotify(HWND page, int index, LPARAM notification);

// The pages' operations (settings_page.cpp, emulation_page.cpp,
// controller_page.cpp, directory_page.cpp, other_page.cpp).
void CopySettingsPageValues();
void FillSettingsPage(HWND page);
void ApplySettingsPage();
void DefaultSettingsPage();
INT_PTR CALLBACK SettingsPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
void CheckFilterRadios(HWND page);

void CopyEmulationPageValues();
void FillEmulationPage(HWND page);
void ApplyEmulationPage();
void DefaultEmulationPage();
INT_PTR CALLBACK EmulationPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

void CopyControllerPageValues();
void FillControllerPage(HWND page);
void ApplyControllerPage();
void DefaultControllerPage();
INT_PTR CALLBACK ControllerPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

void CopyFolderPageValues();
void FillFolderPage(HWND page);
void ApplyFolderPage();
void DefaultFolderPage();
INT_PTR CALLBACK FolderPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

void CopyOtherPageValues();
void FillOtherPage(HWND page);
void ApplyOtherPage();
void DefaultOtherPage();
INT_PTR CALLBACK OtherPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

// Working copies that one page edits and another applies: the SNES Emulation
// page owns them, the Settings page's apply writes them.
struct SharedPageCopies {
    uint8 Transparency;
    uint8 GFXengine2;
};
extern SharedPageCopies SharedCopies;
