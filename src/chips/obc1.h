// OBC1: sprite-table helper at $6000-$7FFF (block kind 15).
#pragma once
#include "port.h"

struct OBC1StateRecord {
    uint8 *Ram;         // chip RAM: RegisterMirror + 0x6000
    uint16 Base;        // 0x1C00 or 0x1800, from $7FF5 bit 0
    uint16 Index;       // sprite index, $7FF6 & 0x7F
    uint8 Shift;        // (index & 3) * 2
};
extern OBC1StateRecord OBC1State;

// $7FF0-$7FF6 are registers, every other address is chip RAM.
uint8 OBC1Read(uint32 address);
void OBC1Write(uint8 value, uint32 address);
// Host pointers standing for bus offset 0 of the window's bank, for DMA
// (the register mirror) and HDMA (the chip RAM).
uint8 *OBC1BasePointer(uint32 address);
uint8 *OBC1RamPointer(uint32 address);
// Chip RAM = RegisterMirror + 0x6000; base, index and shift from $7FF5/$7FF6.
void OBC1Reset();
