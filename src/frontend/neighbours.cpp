// Services of the subsystems that join later (save files and recordings,
// settings, audio tracks, controllers), each in the least
// form the front end needs today.
#include "desktop.h"

#include "controls.h"
#include "frontend.h"
#include "gfx.h"
#include "ppu.h"
#include "settings.h"

#include <algorithm>

uint32 PadStates[5] = {PAD_CONNECTED, PAD_CONNECTED, 0, 0, 0};
PointerInputRecord PointerInput = {128, 112, 0};
ScopeSwitchesRecord ScopeSwitches;

// Save files and recordings: the slot suffixes come with the movie files.
void InitMovieSlotSuffixes() {}



// ---------------------------------------------------------------------------
// Controllers, in their least form: pads from PadStates, the pointer from
// PointerInput.
// ---------------------------------------------------------------------------

bool GetMousePosition(int port, int32 *x, int32 *y, uint32 *buttons)
{
    if (port != 0)
        return false;
    *x = PointerInput.X;
    *y = PointerInput.Y;
    *buttons = PointerInput.Buttons & 3;
    return true;
}

// The pointer's screen position over the picture as it stands now, so a
// window resized or gone full screen since the last move aims right.
bool GetSuperScopePosition(int32 *x, int32 *y, uint32 *buttons)
{
    const RECT output = OutputRect;
    const int32 width = output.right - output.left, height = output.bottom - output.top;
    const int32 lines = PPU.ScreenHeight ? PPU.ScreenHeight : 224;
    if (width <= 0 || height <= 0) {
        // No picture yet, or a minimised window: the gun points at the centre.
        *x = 128;
        *y = lines / 2;
    } else {
        *x = std::clamp<int32>((int32)((int64)(PointerInput.X - output.left) * 256 / width), 0, 256);
        *y = std::clamp<int32>((int32)((int64)(PointerInput.Y - output.top) * lines / height), 0, lines);
    }
    // The switches live apart from the pointer's buttons, so the pointer
    // leaving the window or a middle button let go keeps the turbo on.
    *buttons = (PointerInput.Buttons & 7) | (uint32)(ScopeSwitches.Turbo ? 4 : 0) | (uint32)(ScopeSwitches.Pause ? 8 : 0);
    ScopeSwitches.Pause = 0;  // the pause request is taken once
    return true;
}

bool IsRightMouseButtonDown() { return (PointerInput.Buttons & 2) != 0; }

void ApplyMouseButtonsToPad(uint32 *report)
{
    if (PointerInput.Buttons & 3)
        *report |= 0x100;
    if (PointerInput.Buttons & 4)
        *report |= 0x400;
}

int32 SoundOutputBlockBytes() { return SoundRing.SoundBlockBytes; }
