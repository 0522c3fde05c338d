#include "dspchip.h"
#include "memmap.h"
uint8 DSP2Read(uint16) { return OpenBus; }
void DSP2Write(uint8, uint16) {}
void DSP2ResetAll() {}
