// The desktop program's entry on this platform: the command line handed to
// the program's own WinMain, as the system would start it.
#include "hostcore.h"

#include <SDL.h>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);

int main(int argc, char **argv)
{
    HostSetCommandLine(argc, argv);
    const int status = WinMain(GetModuleHandleA(nullptr), nullptr, GetCommandLineA(), SW_SHOWNORMAL);
    SDL_Quit();
    return status;
}
