// The compression choice of an AVI recording on Windows: the system's own
// message box offers the one form the writer makes, or cancel.
#include "avifile.h"
#include "win32.h"

#include <cstdlib>

namespace {

bool AskAviUncompressed()
{
    if (getenv("TAMRIKOV_NO_MESSAGE_BOXES"))
        return true;
    return MessageBoxA(GetActiveWindow(), "Record the video uncompressed (24-bit frames and PCM sound)?",
                       "Video Compression", MB_OKCANCEL | MB_ICONQUESTION) == IDOK;
}

// Installed before WinMain runs; the pointer itself starts out null.
const bool Installed = (AviAskUncompressed = AskAviUncompressed, true);

}  // namespace
