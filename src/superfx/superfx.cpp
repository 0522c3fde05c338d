// SuperFX entry points and the records the host shares with the cores. The
// fast core is not built yet: its entry points are stubs the host does not
// reach while SuperFXUsesPortableCore() holds.
#include "superfx.h"

#include "memmap.h"

FxInitRecord FxInit;
uint8 *FxSaveRam;
uint8 *FxRom;
uint8 *FxRegisterMirror;
uint8 *SuperFXScratch;

void SuperFXInit() {}
void SuperFXRun() {}

uint8 SuperFXReadRegister(uint16 address)
{
    return Memory.RegisterMirror[address & 0x7FFF];
}

void SuperFXWriteRegister(uint8, uint16) {}
