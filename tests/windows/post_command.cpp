// The Wine tests' hand on the Windows program's menu: posts one command to
// its window as a menu choice does.
//   post_command.exe ID
#include <windows.h>

#include <cstdlib>
#include <cstring>

namespace {

HWND Found = nullptr;

BOOL CALLBACK Look(HWND window, LPARAM)
{
    char title[64] = "";
    GetWindowTextA(window, title, sizeof title);
    if (strncmp(title, "Tamrikov", 8) != 0)
        return TRUE;
    Found = window;
    return FALSE;
}

}  // namespace

int main(int argc, char **argv)
{
    if (argc != 2)
        return 2;
    EnumWindows(Look, 0);
    if (!Found)
        return 1;
    return PostMessageA(Found, WM_COMMAND, (WPARAM)atoi(argv[1]), 0) ? 0 : 1;
}
