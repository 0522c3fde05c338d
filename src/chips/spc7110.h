// SPC7110: data ROM, decompression port and its registers from $4800.
#pragma once
#include "port.h"

struct SPC7110StateRecord {
    uint8 Output[0x10000];  // decompressed-output buffer
    uint8 Registers[0x40];  // $4800-$483F as written
    uint16 DataOffset;      // $4805/$4806
    uint8 Step;             // 0, 1, 2, 4 or 8; 1 after reset
    uint16 ReadPosition;    // next byte in Output
    uint16 RemainingCount;  // $4809/$480A
    uint8 DataRomBank[3];   // banks D0, E0 and F0 ($4831-$4833)
    const uint8 *DataRom;   // image + 1 MiB
    uint32 DataRomSize;
};
extern SPC7110StateRecord SPC7110State;

// Banks D0-FF through the bank registers.
uint8 SPC7110ReadDataRom(uint32 address);
// Host pointer of the 64 KB data-ROM bank holding address (offset 0 of the
// bank); the DMA source for that block kind. Null when the bank lies outside
// the data ROM.
uint8 *SPC7110BankPointer(uint32 address);
// $4800 returns the next decompressed byte.
uint8 SPC7110ReadRegister(uint16 address);
void SPC7110WriteRegister(uint8 value, uint16 address);
// Data ROM from image offset 1 MiB; called by the SPC7110 memory map.
void SPC7110Init();
// Releases a loaded graphics pack; null while none is loaded.
extern void (*SPC7110PackRelease)();
// Registers 0, banks E0 = 1 and F0 = 2, output buffer cleared.
void SPC7110Reset();
void SPC7110SaveRtcFile();
void SPC7110LoadRtcFile();
