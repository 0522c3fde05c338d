// Starting and stopping the console core: memory, renderer and sound, in the
// order each needs the one before.
#include "cpuexec.h"

#include "apu.h"
#include "frontend.h"
#include "gfx.h"
#include "memmap.h"
#include "settings.h"

bool StartCore()
{
    if (!Memory.Init())
        return false;
    InitFrameBuffer();
    ChooseCorePixelFormat();
    if (!InitRenderer())
        return false;
    InitFrameBuffer();
    if (!AllocateSoundMemory())
        return false;
    // No device is opened, so a failure here only means no sound.
    InitSound(7, true, 0);
    SoundOutputState.OutputRate = Settings.SoundPlaybackRate;
    SoundOutputState.Stereo = Settings.SoundStereo ? 1 : 0;
    SoundOutputState.SixteenBit = Settings.SoundSixteenBit ? 1 : 0;
    if (Settings.SoundPlaybackRate)
        SetSoundOutputRate(Settings.SoundPlaybackRate);
    return true;
}

void ShutdownCore()
{
    Memory.Deinit();
    FreeRenderer();
    FreeSoundMemory();
}
