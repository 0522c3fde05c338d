// The "Recent Games" popup of the File menu: the list of the last ten
// cartridges, most recent first, kept free of gaps, repeats and files that
// are gone.
#include "desktop.h"

#include <cstdio>
#include <cstring>
#include <string>

namespace {

constexpr int RECENT_ENTRIES = 10;
constexpr UINT RECENT_FIRST_ID = 102;

char (&Recent())[RECENT_ENTRIES][PATH_TEXT_SIZE] { return GuiSettings.RecentRoms; }

void RemoveEntry(int index)
{
    for (int i = index; i < RECENT_ENTRIES - 1; i++)
        memcpy(Recent()[i], Recent()[i + 1], PATH_TEXT_SIZE);
    Recent()[RECENT_ENTRIES - 1][0] = 0;
}

// Takes the popup out of the File menu by its stored handle and destroys it.
void DropPopup(HMENU file, HMENU &popup)
{
    if (!popup)
        return;
    for (int i = 0, n = GetMenuItemCount(file); i < n; i++)
        if (GetSubMenu(file, i) == popup) {
            DeleteMenu(file, (UINT)i, MF_BYPOSITION);
            popup = nullptr;
            return;
        }
    DestroyMenu(popup);
    popup = nullptr;
}

}  // namespace

bool IsDuplicateRecentEntry(int index)
{
    if (index < 0 || index >= RECENT_ENTRIES || !Recent()[index][0])
        return false;
    for (int later = index + 1; later < RECENT_ENTRIES; later++)
        if (strcmp(Recent()[index], Recent()[later]) == 0)
            return true;
    return false;
}

void RecentRomCaption(int index, const char *path, char *out, size_t size)
{
    // "&1. name" .. "&A. name"; an "&" of the name is doubled so it shows.
    char name[2 * 256];
    size_t n = 0;
    const char *base = BaseName(path);
    for (size_t i = 0; base[i] && i < 255 && n + 2 < sizeof name; i++) {
        if (base[i] == '&')
            name[n++] = '&';
        name[n++] = base[i];
    }
    name[n] = 0;
    snprintf(out, size, "&%X. %s", index + 1, name);
}

void UpdateRecentRomMenu()
{
    const char *last = GuiSettings.LastROMFileName;
    if (last[0]) {
        int found = RECENT_ENTRIES - 1;
        for (int k = 0; k < RECENT_ENTRIES; k++)
            if (strcmp(Recent()[k], last) == 0) {
                found = k;
                break;
            }
        if (found > 0 || strcmp(Recent()[0], last) != 0) {
            memmove(Recent()[1], Recent()[0], (size_t)found * PATH_TEXT_SIZE);
            snprintf(Recent()[0], PATH_TEXT_SIZE, "%s", last);
        }
    }
    // A drive that is gone (a removed disc or card) fails its lookup without
    // the system's box stopping the program.
    const UINT errorMode = SetErrorMode(SEM_FAILCRITICALERRORS);
    for (int position = 0; position < RECENT_ENTRIES; position++)
        for (int tries = RECENT_ENTRIES - position; tries > 0; tries--) {
            const char *entry = Recent()[position];
            if (entry[0] && !IsDuplicateRecentEntry(position) && GetFileAttributesA(entry) != INVALID_FILE_ATTRIBUTES)
                break;
            RemoveEntry(position);
        }
    SetErrorMode(errorMode);

    HMENU file = GetSubMenu(GuiState.MainMenu, 0);
    HMENU &popup = GuiState.PopupMenus[0];
    DropPopup(file, popup);
    if (!Recent()[0][0] || !file)
        return;
    popup = CreatePopupMenu();
    for (int i = 0; i < RECENT_ENTRIES; i++) {
        if (!Recent()[i][0])
            continue;
        char caption[600];
        RecentRomCaption(i, Recent()[i], caption, sizeof caption);
        AppendMenuA(popup, MF_STRING | (GuiState.Paused ? (UINT)MF_GRAYED : 0u), RECENT_FIRST_ID + (UINT)i, caption);
    }
    InsertMenuA(file, 1, MF_BYPOSITION | MF_POPUP, (UINT_PTR)popup,
                GuiState.UiLanguage == 1 ? "最近読み込んだロム(&G)" : "Recent &Games");
}

// ---------------------------------------------------------------------------
// The save and load slot items, with the time of each slot's file
// ---------------------------------------------------------------------------

uint8 SlotTimeLookupFailed;

const char *SlotFileTimeText(const char *path)
{
    static char text[64];
    WIN32_FIND_DATAA data;
    HANDLE find = FindFirstFileA(path, &data);
    FILETIME local;
    SYSTEMTIME t;
    if (find == INVALID_HANDLE_VALUE) {
        SlotTimeLookupFailed = 1;
        return GuiState.UiLanguage == 1 ? "空き" : "Empty";
    }
    FindClose(find);
    if (!FileTimeToLocalFileTime(&data.ftLastWriteTime, &local) || !FileTimeToSystemTime(&local, &t)) {
        SlotTimeLookupFailed = 1;
        return GuiState.UiLanguage == 1 ? "空き" : "Empty";
    }
    snprintf(text, sizeof text, "%04d/%02d/%02d %02d:%02d:%02d", t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute,
             t.wSecond);
    SlotTimeLookupFailed = 0;
    return text;
}

void UpdateSaveSlotMenu()
{
    HMENU menu = GuiState.MainMenu;
    if (!menu)
        return;
    for (int n = 1; n <= 9; n++) {
        char state[64] = "";
        bool greyLoad = false;
        if (!GuiState.Idle) {
            char extension[16];
            snprintf(extension, sizeof extension, ".%03d", n - 1);
            const char *path = BuildFileName(extension);
            if (GetFileAttributesA(path) == INVALID_FILE_ATTRIBUTES) {
                snprintf(state, sizeof state, "  %s", GuiState.UiLanguage == 1 ? "空き" : "Empty");
                greyLoad = true;
            } else {
                snprintf(state, sizeof state, "  %s", SlotFileTimeText(path));
                greyLoad = SlotTimeLookupFailed != 0;
            }
        }
        // The Japanese menu keeps its own word for the slot.
        const char *slot = GuiState.UiLanguage == 1 ? "スロット" : "Slot";
        char caption[160];
        snprintf(caption, sizeof caption, "%s #&%d%s\tShift+F%d", slot, n, state, n);
        ModifyMenuA(menu, (UINT)(40054 + n), MF_BYCOMMAND | MF_STRING, (UINT_PTR)(40054 + n), caption);
        snprintf(caption, sizeof caption, "%s #&%d%s\tF%d", slot, n, state, n);
        ModifyMenuA(menu, (UINT)(40063 + n), MF_BYCOMMAND | MF_STRING | (greyLoad ? (UINT)MF_GRAYED : 0u),
                    (UINT_PTR)(40063 + n), caption);
    }
}

// ---------------------------------------------------------------------------
// Window helpers
// ---------------------------------------------------------------------------

// The input method is switched through the system's library where it has
// one. The Linux layer has no input method and no long file names apart from
// the names themselves, so there these helpers come down to the file lookups.
int EnableImeForWindow(HWND window, BOOL enable)
{
    int result = 1;
    if (HMODULE library = LoadLibraryA("WINNLS32.DLL")) {
        using EnableIme = BOOL(WINAPI *)(HWND, BOOL);
        if (FARPROC entry = GetProcAddress(library, "WINNLS32EnableIME"))
            result = reinterpret_cast<EnableIme>(reinterpret_cast<void (*)()>(entry))(window, enable);
        FreeLibrary(library);
    }
    return result;
}

const POINT *CentreInWorkArea(int32 width, int32 height)
{
    static POINT at;
    RECT work;
    SystemParametersInfoA(SPI_GETWORKAREA, 0, &work, 0);
    const int32 workWidth = work.right - work.left, workHeight = work.bottom - work.top;
    at.x = width <= workWidth ? work.left + (workWidth - width) / 2 : work.left;
    at.y = height <= workHeight ? work.top + (workHeight - height) / 2 : work.top;
    return &at;
}

const char *FindLastCharSjis(const char *text, char character)
{
    const char *found = nullptr;
    for (const char *p = text; *p; p++) {
        if (IsDBCSLeadByte((BYTE)*p)) {
            if (!p[1])
                break;  // a lead byte at the end pairs with nothing
            p++;
            continue;
        }
        if (*p == character)
            found = p;
    }
    return found;
}

int ExpandLongPathName(const char *path, char *buffer, uint32 size)
{
    WIN32_FIND_DATAA found;
    HANDLE find = FindFirstFileA(path, &found);
    if (find == INVALID_HANDLE_VALUE)
        return 0;
    FindClose(find);
    std::string work = path, tail;
    // From the file up, each part takes the long name its lookup gave.
    while (const char *cut = FindLastCharSjis(work.c_str(), '\\')) {
        tail = tail.empty() ? std::string(found.cFileName) : std::string(found.cFileName) + "\\" + tail;
        work.resize((size_t)(cut - work.c_str()));
        find = FindFirstFileA(work.c_str(), &found);
        if (find == INVALID_HANDLE_VALUE)
            break;
        FindClose(find);
    }
    const std::string result = FindLastCharSjis(path, '\\') ? work + "\\" + tail : std::string(path);
    if (result.size() >= size)
        return 0;
    memcpy(buffer, result.c_str(), result.size() + 1);
    return 1;
}
