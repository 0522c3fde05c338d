// The desktop program's entry on this platform: the command line handed to
// the program's own WinMain, as the system would start it.
#include "avifile.h"
#include "diagnostics.h"
#include "hostcore.h"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

int WINAPI WinMain(HINSTANCE instance, HINSTANCE previous, LPSTR commandLine, int showCommand);

namespace {

// The compression choice of an AVI recording: uncompressed frames, the one
// form written here, or cancel, asked in the program's own box, modal over
// the main window. Unattended runs (no message boxes) take uncompressed,
// the box's OK.
bool AskAviUncompressed()
{
    return MessageBoxA(nullptr, "Record the video uncompressed (24-bit frames and PCM sound)?",
                       "Video Compression", MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
}

// A developer's trace of what the program hears, on standard error with the
// milliseconds since start, when TAMRIKOV_DIAGNOSTICS is set.
void PrintDiagnostic(const char *line) { fprintf(stderr, "[%llu ms] %s\n", (unsigned long long)SDL_GetTicks64(), line); }

}  // namespace

int main(int argc, char **argv)
{
    if (const char *on = getenv("TAMRIKOV_DIAGNOSTICS"); on && *on)
        DiagnosticSink = PrintDiagnostic;
    HostSetCommandLine(argc, argv);
    AviAskUncompressed = AskAviUncompressed;
    const int status = WinMain(GetModuleHandleA(nullptr), nullptr, GetCommandLineA(), SW_SHOWNORMAL);
    SDL_Quit();
    return status;
}
