// Weak fallbacks for the sound entry points the main processor calls, until
// the sound module provides them.
#include "apu.h"

__attribute__((weak)) SoundCpuStateRecord SoundCpuState;
__attribute__((weak)) SoundUnitStateRecord SoundUnitState;
__attribute__((weak)) uint32 SoundCpuCycleTable[256];
static void SoundCpuStubOp() { SoundCpuState.Executing = 0; }
extern const SoundCpuOpHandler SoundCpuOpTable[256] __attribute__((weak)) = {SoundCpuStubOp};
__attribute__((weak)) void CatchUpSoundTimers() {}
