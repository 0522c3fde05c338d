// The records the host shares with the SuperFX cores; the fast core's entry
// points are in fast/.
#include "superfx.h"

#include "memmap.h"

FxInitRecord FxInit;
uint8 *FxSaveRam;
uint8 *FxRom;
uint8 *FxRegisterMirror;
uint8 *SuperFXScratch;

void (*SuperFXWatch)(SuperFXWatchEvent event, uint16 address, uint8 value);
