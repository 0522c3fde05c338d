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
    BuildColourConversion();
    if (!InitRenderer())
        return false;
    InitFrameBuffer();
    if (!AllocateSoundMemory())
        return false;
    // A device that cannot be opened shows its own message over the
    // picture; the game runs without sound.
    const int32 block = SoundOutputBlockBytes();
    InitSound(7, true, block);
    SoundOutputState.OutputRate = Settings.SoundPlaybackRate;
    SoundOutputState.Stereo = Settings.SoundStereo ? 1 : 0;
    SoundOutputState.SixteenBit = Settings.SoundSixteenBit ? 1 : 0;
    SoundOutputState.BlockBytes = (uint32)block;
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
