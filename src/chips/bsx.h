// Satellaview add-on: memory pack, memory controller and broadcast titles.
#pragma once
#include "port.h"

// Host pointer of the memory pack; the code-fetch base of its block kind.
extern uint8 *SatelliteBasePointer;
uint8 *BSXBasePointer();
// The running title's broadcast-time byte (shown after "T-").
extern uint8 BsxBroadcastTimeMirror;

uint8 BSXRead(uint32 address);
void BSXWrite(uint8 value, uint32 address);
uint8 BSXReadRegister(uint16 address);
void BSXWriteRegister(uint8 value, uint16 address);

// Satellite-broadcast header test of the 32 header bytes at image offset
// 0x7FC0 or 0xFFC0: 1 a broadcast header, 0 not, 2 a broadcast-like header
// whose type and size bytes are both zero (not accepted either).
int BSXIsBsHeader(const uint8 *header);

void BSXReset();
void BSXInit();
void BSXPatchRom();
void BSXPatchBroadcastTimeTables();
bool BSXSetupBroadcastGame();
void BSXFixRomHeader(uint16 checksum, bool fix);
const char *BSXSaveFileName();
void BSXBroadcastFrame();
void BSXClockFrame();
