// Services of the subsystems that join later (save files and recordings,
// settings, screen filters, audio tracks, controllers), each in the least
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

namespace {

// The plain picture: the frame copied 1:1 to (x, y) of the destination.
RECT PlainCopy(const SurfaceDesc &source, const SurfaceDesc &destination, int32 x, int32 y)
{
    const int32 width = std::min(source.Width, destination.Width - x);
    const int32 height = std::min(source.Height, destination.Height - y);
    if (width <= 0 || height <= 0 || x < 0 || y < 0)
        return RECT{0, 0, 0, 0};
    for (int32 row = 0; row < height; row++)
        memcpy(destination.Pointer + (size_t)(y + row) * (size_t)destination.Pitch + (size_t)x * 2,
               source.Pointer + (size_t)row * (size_t)source.Pitch, (size_t)width * 2);
    return RECT{x, y, x + width, y + height};
}

}  // namespace

FilterRoutine CurrentFilter = PlainCopy;
FilterRoutine CurrentConverter = PlainCopy;

// Save files and recordings: the slot suffixes come with the movie files.
void InitMovieSlotSuffixes() {}

// Settings: the configuration load gives the built-in defaults.
void LoadConfigFile() {}
// Settings: the configuration save writes nothing yet.
void SaveConfigFile() {}

// Screen filters: no filter uses MMX yet.
bool CpuHasMmx() { return false; }
// Screen filters: the output hooks are the plain picture.
void InstallOutputHooks() { ResetOutputRoutines(); }
// Screen filters: the interpolating filters have no masks to set yet.
void InitInterpolationFilters(int) {}
// Screen filters: every filter type presents the plain picture.
void SelectFilterRoutine() { CurrentFilter = PlainCopy; }
// Screen filters: the colour converter is the plain copy.
void SelectColourConverter() { CurrentConverter = PlainCopy; }
// Screen filters: no filter and the plain copy.
void ResetOutputRoutines()
{
    CurrentFilter = PlainCopy;
    CurrentConverter = PlainCopy;
}

// Controllers: the turbo masks come with the joypad records.
void UpdateTurboMasks() {}
// Controllers: no DirectInput devices are opened yet.
void ReleaseDirectInputJoysticks() {}

// Sound output: the host device joins with the sound output; until then the
// core mixes into the caller's buffers only.
bool OpenSoundDevice() { return true; }
// Sound output: nothing mixes ahead of a refill yet.
void RenderSoundForLine() {}

// ---------------------------------------------------------------------------
// Controllers, in their least form: pads from PadStates, the pointer from
// PointerInput.
// ---------------------------------------------------------------------------

uint32 ReadJoypad(int pad)
{
    if (pad < 0 || pad > 4)
        return 0;
    uint32 state = PadStates[pad];
    if (pad == 0 && ExtraSettings.TurboButtonsPad1) {
        // Turbo buttons read as released on every second poll.
        static uint8 turboPhase;
        turboPhase ^= 1;
        if (!turboPhase)
            state &= ~ExtraSettings.TurboButtonsPad1;
    }
    return state;
}

bool GetMousePosition(int port, int32 *x, int32 *y, uint32 *buttons)
{
    if (port != 0)
        return false;
    *x = PointerInput.X;
    *y = PointerInput.Y;
    *buttons = PointerInput.Buttons & 3;
    return true;
}

bool GetSuperScopePosition(int32 *x, int32 *y, uint32 *buttons)
{
    const int32 height = PPU.ScreenHeight;
    *x = std::clamp<int32>(PointerInput.X, 0, 256);
    *y = std::clamp<int32>(PointerInput.Y, 0, height);
    *buttons = PointerInput.Buttons & 0xF;
    PointerInput.Buttons &= ~8u;  // the pause request is taken once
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
