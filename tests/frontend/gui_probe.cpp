// A small program on the SDL backend for the interface's window tests: a
// window with a menu bar, then the message boxes named on the command line
// ("yesnocancel2" = MB_YESNOCANCEL with the second button as default), one
// after the other; each answer is printed as "answer N".
#include "win32.h"

#include <cstdio>
#include <cstring>

namespace {

LRESULT CALLBACK ProbeProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcA(window, message, wParam, lParam);
}

struct BoxName {
    const char *Name;
    UINT Type;
};
constexpr BoxName BOXES[] = {
    {"ok", MB_OK},
    {"okcancel", MB_OKCANCEL},
    {"yesno", MB_YESNO},
    {"yesnocancel2", MB_YESNOCANCEL | MB_DEFBUTTON2},
    {"retrycancel", MB_RETRYCANCEL},
};

}  // namespace

int main(int argc, char **argv)
{
    WNDCLASSA wc{};
    wc.lpfnWndProc = ProbeProc;
    wc.lpszClassName = "TamrikovProbe";
    RegisterClassA(&wc);
    HWND window = CreateWindowExA(0, "TamrikovProbe", "Tamrikov probe", WS_OVERLAPPEDWINDOW | WS_VISIBLE, 100, 100, 520,
                                  560, nullptr, nullptr, nullptr, nullptr);
    if (!window)
        return 2;
    SetMenu(window, LoadMenuA(nullptr, MAKEINTRESOURCEA(105)));
    for (int i = 1; i < argc; i++)
        for (const BoxName &b : BOXES)
            if (strcmp(argv[i], b.Name) == 0) {
                const int answer = MessageBoxA(window, "Write the changes to the cartridge's save file?",
                                               "Tamrikov probe box", b.Type);
                printf("answer %d\n", answer);
                fflush(stdout);
            }
    DestroyWindow(window);
    return 0;
}
