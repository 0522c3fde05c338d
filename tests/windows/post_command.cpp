// The Wine tests' hand on the Windows program's menu: posts one command to
// its window as a menu choice does; with a file name, it then answers the
// save dialog the command opens as a person would (the name typed, OK).
//   post_command.exe ID [FILE]
#include <windows.h>

#include <cstdlib>
#include <cstring>

namespace {

HWND Found = nullptr;
HWND Dialog = nullptr;
DWORD ProgramThread = 0;

// The program's main window, by its class: its title changes while an AVI
// records ("AVI Recording [...").
BOOL CALLBACK Look(HWND window, LPARAM)
{
    char name[64] = "";
    GetClassNameA(window, name, sizeof name);
    if (strcmp(name, "TamrikovW: WndClass") != 0)
        return TRUE;
    Found = window;
    return FALSE;
}

// The program's dialog window (the system's dialog class).
BOOL CALLBACK LookForDialog(HWND window, LPARAM)
{
    char name[16] = "";
    GetClassNameA(window, name, sizeof name);
    if (strcmp(name, "#32770") != 0 || GetWindowThreadProcessId(window, nullptr) != ProgramThread ||
        !IsWindowVisible(window))
        return TRUE;
    Dialog = window;
    return FALSE;
}

bool AnswerSaveDialog(const char *file)
{
    // Looked for up to 30 s: a busy machine is slow to show it.
    for (const DWORD start = GetTickCount(); !Dialog && GetTickCount() - start < 30000;) {
        Sleep(50);
        EnumWindows(LookForDialog, 0);
    }
    if (!Dialog)
        return false;
    // The name field: an edit (edt1) or the edit of a combo box (cmb13),
    // by the dialog's style.
    constexpr int NAME_EDIT = 0x480, NAME_COMBO = 0x47C;
    const bool typed = SetDlgItemTextA(Dialog, NAME_EDIT, file) | SetDlgItemTextA(Dialog, NAME_COMBO, file);
    if (!typed)
        return false;
    return PostMessageA(Dialog, WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), (LPARAM)GetDlgItem(Dialog, IDOK)) != 0;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2 && argc != 3)
        return 2;
    EnumWindows(Look, 0);
    if (!Found)
        return 1;
    ProgramThread = GetWindowThreadProcessId(Found, nullptr);
    if (!PostMessageA(Found, WM_COMMAND, (WPARAM)atoi(argv[1]), 0))
        return 1;
    return argc == 3 && !AnswerSaveDialog(argv[2]) ? 1 : 0;
}
