// Satellaview add-on entry points. The add-on is not emulated yet: its bus
// reads as open bus, writes are accepted, and identification never accepts
// an image for it.
#include "bsx.h"

#include "memmap.h"

uint8 *SatelliteBasePointer;
uint8 BsxBroadcastTimeMirror;

uint8 *BSXBasePointer() { return SatelliteBasePointer; }

uint8 BSXRead(uint32) { return OpenBus; }
void BSXWrite(uint8, uint32) {}
uint8 BSXReadRegister(uint16) { return OpenBus; }
void BSXWriteRegister(uint8, uint16) {}

void BSXReset()
{
    BsxBroadcastTimeMirror = 0;
}
void BSXInit() {}
void BSXPatchRom() {}
void BSXPatchBroadcastTimeTables() {}
bool BSXSetupBroadcastGame() { return false; }
void BSXFixRomHeader(uint16, bool) {}
const char *BSXSaveFileName() { return ""; }
void BSXBroadcastFrame() {}
void BSXClockFrame() {}
