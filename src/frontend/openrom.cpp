// The open-ROM dialogs with their one-shot load options, and the open
// command in its modes (the menu, Ctrl+O, the database window, the two-slot
// window's slots and its start).
#include "desktop.h"

#include "apu.h"
#include "gfx.h"
#include "memmap.h"
#include "settings.h"

#include <cstdio>
#include <cstring>

namespace {

bool JapaneseUi() { return GuiState.UiLanguage == 1; }

// Extensions the loader reads; it reads any image through the gzip reader,
// so compressed images are listed too.
constexpr char kRomFilter[] = "All Supported Types\0*.smc;*.sfc;*.swc;*.fig;*.078;*.zip;*.lzh;*.1;*.gz\0"
                              "All files(*.*)\0*.*\0";

// The five lists of the child templates, in both languages.
struct OptionList {
    int Id;
    const char *English[4];
    const char *Japanese[4];
};
constexpr OptionList kOptionLists[] = {
    {1075, {"Auto detect", "Force HiROM", "Force LoROM"}, {"自動認識", "HiROM強制", "LoROM強制"}},
    {1076,
     {"Auto detect", "Force not interleaved", "Force interleaved", "Force InterleavedMode2"},
     {"自動認識", "インターリーブ無し強制", "インターリーブ強制", "インターリーブ２強制"}},
    {1077, {"Auto detect", "Force PAL", "Force NTSC"}, {"自動認識", "PAL強制指定", "NTSC強制指定"}},
    {1078, {"Auto detect", "Force no header", "Force header"}, {"自動認識", "ヘッダ無し強制", "ヘッダ有り強制"}},
    {1112, {"0xFF Clear (default)", "0x00 Clear"}, {"0xFF クリア (デフォルト)", "0x00 クリア"}},
};

// Cancelling forgets every load option the lists had set.
void ForgetLoadOptions()
{
    ClearLoadOptions();
    APURAMInitialValue = 0xFF;
}

// A list's choice: item n of the list sets the n-th of its options (1-based)
// and clears the others.
void SetChoice(int selection, std::initializer_list<uint8 *> options)
{
    int n = 1;
    for (uint8 *option : options)
        *option = selection == n++ ? 1 : 0;
}

void ApplyOptionChoice(int id, int selection)
{
    switch (id) {
    case 1075: SetChoice(selection, {&Settings.ForceHiROM, &Settings.ForceLoROM}); break;
    case 1076:
        SetChoice(selection, {&Settings.ForceNotInterleaved, &Settings.ForceInterleaved, &Settings.ForceInterleaved2});
        break;
    case 1077: SetChoice(selection, {&Settings.ForcePAL, &Settings.ForceNTSC}); break;
    case 1078: SetChoice(selection, {&Settings.ForceNoHeader, &Settings.ForceHeader}); break;
    case 1112: APURAMInitialValue = selection == 1 ? 0x00 : 0xFF; break;
    }
}

// The folder of a path, into a buffer of PATH_TEXT_SIZE bytes.
void DirectoryPart(char *out, const char *path)
{
    snprintf(out, PATH_TEXT_SIZE, "%s", path);
    CutToDirectory(out);
}

// The dialog itself: the chosen name goes through a buffer of its own, so a
// name that does not fit (the system then writes the size it needed there)
// never reaches the caller's.
BOOL RunOpenDialog(HWND owner, char *file, char *title, const char *folder, int slot)
{
    char chosen[PATH_TEXT_SIZE];
    char chosenTitle[PATH_TEXT_SIZE] = "";
    snprintf(chosen, sizeof chosen, "%s", file ? file : "");
    static const char *const kTitles[3][2] = {
        {"Open ROM", "ロム読み込み"},
        {"Open ROM (Slot A)", "ロム読み込み (スロットＡ)"},
        {"Open ROM (Slot B)", "ロム読み込み (スロットＢ)"},
    };
    OPENFILENAMEA ofn{};
    ofn.lStructSize = OPENFILENAME_SIZE_VERSION_400A;
    ofn.hwndOwner = owner;
    ofn.hInstance = GuiState.Instance;
    ofn.lpstrFilter = kRomFilter;
    ofn.lpstrFile = chosen;
    ofn.nMaxFile = sizeof chosen;
    ofn.lpstrFileTitle = chosenTitle;
    ofn.nMaxFileTitle = sizeof chosenTitle;
    ofn.lpstrInitialDir = folder;
    ofn.lpstrTitle = kTitles[slot == 1 || slot == 2 ? slot : 0][JapaneseUi() ? 1 : 0];
    ofn.lpstrDefExt = "smc";
    ofn.lpfnHook = OpenDialogHook;
    ofn.lpTemplateName = MAKEINTRESOURCEA(JapaneseUi() ? 120 : 121);
    ofn.Flags = OFN_ENABLESIZING | OFN_EXPLORER | OFN_NONETWORKBUTTON | OFN_FILEMUSTEXIST | OFN_ENABLEHOOK |
                OFN_HIDEREADONLY | (slot ? 0u : (DWORD)OFN_ENABLETEMPLATE);
    const BOOL result = GetOpenFileNameA(&ofn);
    if (!result) {
        if (CommDlgExtendedError() == FNERR_BUFFERTOOSMALL)
            ShowLongPathRefusal();
        ForgetLoadOptions();
        return FALSE;
    }
    if (file)
        snprintf(file, PATH_TEXT_SIZE, "%s", chosen);
    if (title)
        snprintf(title, PATH_TEXT_SIZE, "%s", chosenTitle);
    return result;
}

// How every mode ends.
void FinishOpen(bool chosen)
{
    SuspendState.DisplayChangeActive = 0;
    ResumeIfActiveMode();
    EraseCursorRule();
    if (chosen)
        ApplyPriorityRule();
}

}  // namespace

UINT_PTR CALLBACK OpenDialogHook(HWND dialog, UINT message, WPARAM wParam, LPARAM)
{
    if (message == WM_INITDIALOG) {
        const bool japanese = JapaneseUi();
        for (const OptionList &list : kOptionLists) {
            const char *const *items = japanese ? list.Japanese : list.English;
            for (int i = 0; i < 4 && items[i]; i++)
                SendDlgItemMessageA(dialog, list.Id, CB_INSERTSTRING, (WPARAM)i, (LPARAM)items[i]);
            SendDlgItemMessageA(dialog, list.Id, CB_SETCURSEL, 0, 0);
        }
    } else if (message == WM_COMMAND && HIWORD(wParam) == CBN_SELCHANGE) {
        const int id = LOWORD(wParam);
        for (const OptionList &list : kOptionLists)
            if (list.Id == id)
                ApplyOptionChoice(id, (int)SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0));
    }
    return 0;
}

BOOL ChooseRomFile(HWND owner, char *file, char *title, const char *folder)
{
    return RunOpenDialog(owner, file, title, folder, 0);
}

BOOL ChooseRomFileForSlot(HWND owner, char *file, char *title, const char *folder, int slot)
{
    return RunOpenDialog(owner, file, title, folder, slot == 2 ? 2 : 1);
}

void OpenRomCommand(HWND owner, int mode)
{
    if (GuiState.Paused || mode < OPEN_ROM_MENU || mode > OPEN_ROM_TWO_SLOTS)
        return;
    bool chosen = false;
    if (mode == OPEN_ROM_KEY || mode == OPEN_ROM_DATABASE) {
        ClearStatusMessages();
        if (mode == OPEN_ROM_KEY && GuiState.Fullscreen && !DisplayState.Windowed) {
            // The full-screen surfaces are made again, so the dialog shows
            // over the last picture.
            SuspendEmulation(1);
            SuspendState.DisplayChangeActive = 1;
            SwitchDisplayMode(0);
            ClearRendererBuffers();
            RepresentLastFrame();
            SuspendState.DisplayChangeActive = 0;
        }
    } else if (!PrepareForModal()) {
        SuspendState.DisplayChangeActive = 0;
        return;  // the display could not be made again; the program is closing
    }
    SuspendEmulation(1);
    SuspendState.DisplayChangeActive = 1;
    switch (mode) {
    case OPEN_ROM_MENU:
    case OPEN_ROM_KEY:
    case OPEN_ROM_DATABASE: {
        // The dialog starts on the last game's name; the name chosen becomes
        // LastROMFileName only once it loads.
        char file[PATH_TEXT_SIZE];
        snprintf(file, sizeof file, "%s", GuiSettings.LastROMFileName);
        chosen = ChooseRomFile(owner, file, SuspendState.RomFileTitle, GuiSettings.LastRomFolder);
        if (chosen) {
            if (mode != OPEN_ROM_DATABASE)
                RedrawOutput();
            LoadRomFile(file);
        }
        break;
    }
    case OPEN_ROM_SLOT_A:
    case OPEN_ROM_SLOT_B: {
        char *slot = mode == OPEN_ROM_SLOT_A ? GuiSettings.SlotAPath : GuiSettings.SlotBPath;
        chosen = ChooseRomFileForSlot(owner, slot, SuspendState.RomFileTitle, GuiSettings.LastRomFolder,
                                      mode == OPEN_ROM_SLOT_A ? 1 : 2);
        if (chosen)
            DirectoryPart(GuiSettings.LastRomFolder, slot);
        RedrawOutput();
        break;
    }
    case OPEN_ROM_TWO_SLOTS: {
        RedrawOutput();
        // The folder and title follow slot B's image, or slot A's when B is
        // clear, so an empty slot never empties the remembered folder.
        const char *named = GuiSettings.SlotBPath[0] ? GuiSettings.SlotBPath : GuiSettings.SlotAPath;
        if (named[0]) {
            DirectoryPart(GuiSettings.LastRomFolder, named);
            snprintf(SuspendState.RomFileTitle, sizeof SuspendState.RomFileTitle, "%s", BaseName(named));
        }
        LoadGameImages(GuiSettings.SlotAPath, GuiSettings.SlotBPath);
        chosen = true;
        break;
    }
    }
    FinishOpen(chosen);
}
