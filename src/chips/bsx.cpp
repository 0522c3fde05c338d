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

int BSXIsBsHeader(const uint8 *h)
{
    if (h[0x1A] != 0x33 && h[0x1A] != 0xFF)
        return 0;
    if (h[0x15] != 0 && (h[0x15] & 0x83) != 0x80)
        return 0;
    if (h[0x18] != 0x20 && h[0x18] != 0x21 && h[0x18] != 0x30 && h[0x18] != 0x31)
        return 0;
    const uint8 type = h[0x16];
    if (type == 0)
        return h[0x17] == 0 ? 2 : 1;
    if (type == 0xFF)
        return h[0x17] == 0xFF ? 1 : 0;
    if (type & 0x0F)
        return 0;
    return (type >> 4) >= 1 && (type >> 4) <= 12 ? 1 : 0;
}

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
