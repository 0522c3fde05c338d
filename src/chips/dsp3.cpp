#include "dspchip.h"
#include "memmap.h"
uint8 DSP3Read(uint16) { return OpenBus; }
void DSP3Write(uint8, uint16) {}
void DSP3Reset() {}
void DSP3ResetAll() {}
