// The File Directory page of the settings sheet (template 105, or 110 for
// the Japanese interface): the folder the open-ROM dialog starts in, the
// save, screenshot and SPC folders, and whether the configuration file keeps
// them with the program's own drive letter.
#pragma once
#include "gui.h"
#include "sheet.h"

enum : int {
    FOLDER_PAGE_ENGLISH = 105,
    FOLDER_PAGE_JAPANESE = 110,
    IDC_ROM_FOLDER = 1033,
    IDC_SAVE_FOLDER = 1034,
    IDC_SCREENSHOT_FOLDER = 1035,
    IDC_SPC_FOLDER = 1036,
    IDC_BROWSE_ROM_FOLDER = 1038,
    IDC_BROWSE_SAVE_FOLDER = 1039,
    IDC_BROWSE_SCREENSHOT_FOLDER = 1040,
    IDC_BROWSE_SPC_FOLDER = 1041,
    IDC_FIXED_SAVE_FOLDER = 1045,
};

// The working copies, taken at the sheet's opening: paths of at most 259
// characters.
struct FolderPageValues {
    uint8 FixedSaveFolder;
    char RomFolder[PATH_TEXT_SIZE];
    char SaveFolder[PATH_TEXT_SIZE];
    char ScreenshotFolder[PATH_TEXT_SIZE];
    char SpcFolder[PATH_TEXT_SIZE];
};
extern FolderPageValues FolderPage;

int CALLBACK BrowseFolderCallback(HWND browser, UINT message, LPARAM value, LPARAM data);

// What a chosen folder is checked for before the page takes it: it must
// exist, and a folder the program writes into must take a new file.
enum FolderVerdict : int { FOLDER_USABLE, FOLDER_MISSING, FOLDER_NOT_WRITABLE, FOLDER_TOO_LONG };
FolderVerdict CheckChosenFolder(const char *path, bool written);
