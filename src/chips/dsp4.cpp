#include "dspchip.h"
#include "memmap.h"
uint8 DSP4Read(uint16) { return OpenBus; }
void DSP4Write(uint8, uint16) {}
void DSP4ResetAll() {}
void DSP4WaitForCommand() {}
