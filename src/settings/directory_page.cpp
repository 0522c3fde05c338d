// The File Directory page. The folders are shown in read-only fields and
// changed only through the shell's folder browser; a chosen folder is taken
// only when it exists and, for the folders the program writes into, a file
// can be made in it, so a bad choice never sends saves nowhere.
#include "directory_page.h"

#include "config.h"
#include "desktop.h"
#include "sheet.h"
#include "win32file.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#ifdef _WIN32
#include <io.h>
#else
#include <unistd.h>
#endif

FolderPageValues FolderPage;

namespace {

// A ROM folder this long or longer leaves no room for "\a.smc" in the
// remembered file name, so it is shown but not applied.
constexpr size_t kLongestRomFolder = 253;
constexpr char kSeparator[] = {PATH_SEPARATOR, 0};

// At most size - 1 bytes, always ended.
void CopyText(char *to, size_t size, const char *from) {
    const size_t n = strnlen(from, size - 1);
    memcpy(to, from, n);
    to[n] = 0;
}

struct FolderField {
    int Edit, Button;
    char *Working;
    bool Written;  // the program writes files into it
    const char *Title[2];
};

FolderField *Fields() {
    static FolderField fields[] = {
        {IDC_ROM_FOLDER, IDC_BROWSE_ROM_FOLDER, FolderPage.RomFolder, false,
         {"Select ROM Folder", "ロム読み込みフォルダ選択"}},
        {IDC_SAVE_FOLDER, IDC_BROWSE_SAVE_FOLDER, FolderPage.SaveFolder, true,
         {"Select Save Folder", "セーブファイル保存フォルダ選択"}},
        {IDC_SCREENSHOT_FOLDER, IDC_BROWSE_SCREENSHOT_FOLDER, FolderPage.ScreenshotFolder, true,
         {"Select Screen shot Save Folder", "スクリーンショット保存フォルダ選択"}},
        {IDC_SPC_FOLDER, IDC_BROWSE_SPC_FOLDER, FolderPage.SpcFolder, true,
         {"Select SPC Save Folder", "SPC保存フォルダ選択"}},
    };
    return fields;
}
constexpr int kFieldCount = 4;
// While the page fills its fields the edits' change reports are its own, not
// the person's: showing the page marks nothing changed.
bool Filling;

const FolderField *FieldOf(int id) {
    for (int i = 0; i < kFieldCount; i++)
        if (Fields()[i].Edit == id || Fields()[i].Button == id)
            return &Fields()[i];
    return nullptr;
}

int Language() { return GuiState.UiLanguage ? 1 : 0; }

// The refusals, by verdict: the folder named, and the old one kept.
const char *const kRefusals[][2] = {
    {"", ""},
    {"This folder does not exist:\n%s\n\nThe previous folder is kept.",
     "このフォルダは存在しません:\n%s\n\n以前のフォルダのままにします。"},
    {"No file can be written in this folder:\n%s\n\nThe previous folder is kept.",
     "このフォルダにはファイルを書き込めません:\n%s\n\n以前のフォルダのままにします。"},
    {"The path of this folder is too long:\n%s\n\nThe previous folder is kept.",
     "このフォルダのパスは長すぎます:\n%s\n\n以前のフォルダのままにします。"},
};
const char *const kRefusalCaption[2] = {"Tamrik - Folder", "Tamrik - フォルダ"};

void Refuse(HWND page, FolderVerdict verdict, const char *path) {
    char text[PATH_TEXT_SIZE + 256];
    snprintf(text, sizeof text, kRefusals[verdict][Language()], path);
    MessageBoxA(page, text, kRefusalCaption[Language()], MB_OK | MB_ICONERROR);
}

// A root folder is kept as the drive alone ("C:"); it is shown and offered
// to the browser as the root ("C:\").
void ShowFolder(HWND page, int id, const char *path, bool completeRoot) {
    char shown[PATH_TEXT_SIZE + 2];
    CopyText(shown, sizeof shown, path);
    if (completeRoot)
        CompleteDriveRoot(shown);
    SetDlgItemTextA(page, id, shown);
}

// The chosen folder is checked, then shown and taken; the ROM folder as it
// came, the save folders without a trailing separator.
void TakeFolder(HWND page, const FolderField &field, const char *chosen) {
    const size_t length = strlen(chosen);
    FolderVerdict verdict = length >= PATH_TEXT_SIZE ? FOLDER_TOO_LONG : CheckChosenFolder(chosen, field.Written);
    if (verdict != FOLDER_USABLE) {
        Refuse(page, verdict, chosen);
        return;
    }
    SetDlgItemTextA(page, field.Edit, chosen);
    CopyText(field.Working, PATH_TEXT_SIZE, chosen);
    if (field.Written)
        StripTrailingSeparator(field.Working);
    // Counted whether or not the field reports its new text.
    MarkSheetChanged(page);
}

void BrowseFor(HWND page, const FolderField &field) {
    char start[PATH_TEXT_SIZE + 2];
    CopyText(start, sizeof start, field.Working);
    CompleteDriveRoot(start);
    char display[PATH_TEXT_SIZE] = "";
    BROWSEINFOA browse{};
    browse.hwndOwner = page;
    browse.pidlRoot = nullptr;
    browse.pszDisplayName = display;
    browse.lpszTitle = field.Title[Language()];
    browse.ulFlags = BIF_RETURNONLYFSDIRS | BIF_DONTGOBELOWDOMAIN;
    browse.lpfn = BrowseFolderCallback;
    browse.lParam = (LPARAM)start;
    PIDLIST_ABSOLUTE chosen = SHBrowseForFolderA(&browse);
    if (!chosen)
        return;
    // The system's path buffer is MAX_PATH (260) bytes; a path that does not
    // fit is refused by the call itself.
    char path[PATH_TEXT_SIZE] = "";
    if (SHGetPathFromIDListA(chosen, path))
        TakeFolder(page, field, path);
    else
        Refuse(page, FOLDER_TOO_LONG, display);
    CoTaskMemFree(chosen);
}

}  // namespace

FolderVerdict CheckChosenFolder(const char *path, bool written) {
    const DWORD attributes = GetFileAttributesA(path);
    if (attributes == INVALID_FILE_ATTRIBUTES || !(attributes & FILE_ATTRIBUTE_DIRECTORY))
        return FOLDER_MISSING;
    if (!written)
        return FOLDER_USABLE;
    // A file of a name no one else uses is made and removed again: the
    // attributes alone do not tell what the folder's owner allows.
    static unsigned serial;
    const size_t length = strlen(path);
    const bool separated = length && (path[length - 1] == '/' || path[length - 1] == '\\');
    for (int attempt = 0; attempt < 16; attempt++) {
        char probe[PATH_TEXT_SIZE];
        const int n = snprintf(probe, sizeof probe, "%s%s~tamrik%08lx%04x.tmp", path, separated ? "" : "/",
                               (unsigned long)GetTickCount(), ++serial & 0xFFFF);
        if (n < 0 || n >= (int)sizeof probe)
            return FOLDER_TOO_LONG;
        const int fd = open(probe, O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd >= 0) {
            close(fd);
            remove(probe);
            return FOLDER_USABLE;
        }
        if (errno != EEXIST)
            return errno == ENAMETOOLONG ? FOLDER_TOO_LONG : FOLDER_NOT_WRITABLE;
    }
    return FOLDER_NOT_WRITABLE;
}

int CALLBACK BrowseFolderCallback(HWND browser, UINT message, LPARAM, LPARAM data) {
    if (message == BFFM_INITIALIZED)
        SendMessageA(browser, BFFM_SETSELECTIONA, TRUE, data);
    return 0;
}

void CopyFolderPageValues() {
    FolderPage.FixedSaveFolder = GuiState.FixedSaveFolder;
    CopyText(FolderPage.RomFolder, sizeof FolderPage.RomFolder, GuiSettings.LastRomFolder);
    CopyText(FolderPage.SaveFolder, sizeof FolderPage.SaveFolder, SaveFolder);
    CopyText(FolderPage.ScreenshotFolder, sizeof FolderPage.ScreenshotFolder, ScreenshotFolder);
    CopyText(FolderPage.SpcFolder, sizeof FolderPage.SpcFolder, SpcFolder);
}

void FillFolderPage(HWND page) {
    CheckDlgButton(page, IDC_FIXED_SAVE_FOLDER, FolderPage.FixedSaveFolder ? BST_CHECKED : BST_UNCHECKED);
    EnableWindow(GetDlgItem(page, IDC_FIXED_SAVE_FOLDER), TRUE);
}

void ApplyFolderPage() {
    GuiState.FixedSaveFolder = FolderPage.FixedSaveFolder ? 1 : 0;
    if (strcmp(FolderPage.RomFolder, GuiSettings.LastRomFolder) != 0 &&
        strlen(FolderPage.RomFolder) <= kLongestRomFolder) {
        CopyText(GuiSettings.LastRomFolder, sizeof GuiSettings.LastRomFolder, FolderPage.RomFolder);
        char folder[PATH_TEXT_SIZE];
        CopyText(folder, sizeof folder, FolderPage.RomFolder);
        if (folder[0])
            StripTrailingSeparator(folder);
        // A root keeps its separator ("/"): no second one.
        const size_t length = strlen(folder);
        const bool separated = length && folder[length - 1] == PATH_SEPARATOR;
        char name[PATH_TEXT_SIZE + 8];
        snprintf(name, sizeof name, "%s%sa.smc", folder, separated ? "" : kSeparator);
        CopyText(GuiSettings.LastROMFileName, sizeof GuiSettings.LastROMFileName, name);
    }
    CopyText(SaveFolder, sizeof SaveFolder, FolderPage.SaveFolder);
    CopyText(ScreenshotFolder, sizeof ScreenshotFolder, FolderPage.ScreenshotFolder);
    CopyText(SpcFolder, sizeof SpcFolder, FolderPage.SpcFolder);
}

void DefaultFolderPage() {
    FolderPage.FixedSaveFolder = 0;
    if (const HWND page = SettingsSheetState.PageWindows[PAGE_FOLDERS])
        FillFolderPage(page);
}

INT_PTR CALLBACK FolderPageProc(HWND page, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_INITDIALOG:
        SettingsSheetState.PageWindows[PAGE_FOLDERS] = page;
        Filling = true;
        for (int i = 0; i < kFieldCount; i++)
            ShowFolder(page, Fields()[i].Edit, Fields()[i].Working, Fields()[i].Written);
        Filling = false;
        FillFolderPage(page);
        return TRUE;
    case WM_COMMAND: {
        const int id = LOWORD(wParam);
        const int code = HIWORD(wParam);
        const FolderField *field = FieldOf(id);
        if (field && id == field->Edit) {
            if (code == EN_CHANGE && !Filling)
                MarkSheetChanged(page);
        } else if (field && code == BN_CLICKED) {
            BrowseFor(page, *field);
        } else if (id == IDC_FIXED_SAVE_FOLDER && code == BN_CLICKED) {
            FolderPage.FixedSaveFolder = IsDlgButtonChecked(page, IDC_FIXED_SAVE_FOLDER) == BST_CHECKED;
            MarkSheetChanged(page);
        }
        return 0;
    }
    case WM_NOTIFY:
        if (SettingsPageNotify(page, PAGE_FOLDERS, lParam) == PSN_SETACTIVE)
            FillFolderPage(page);
        return 0;
    case WM_CTLCOLORSTATIC: {
        // The read-only fields look like ordinary ones.
        const int id = GetDlgCtrlID(reinterpret_cast<HWND>(lParam));
        const FolderField *field = FieldOf(id);
        return field && id == field->Edit ? (INT_PTR)GetStockObject(WHITE_BRUSH) : 0;
    }
    }
    return 0;
}
