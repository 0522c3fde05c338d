// OBC1: sprite-table helper at $6000-$7FFF (block kind 15).
#pragma once
#include "port.h"

// The chip's own state. Everything it holds lives in the register mirror
// ($6000-$7FFF); base, index and shift are derived from the bytes at $7FF5
// and $7FF6 and rebuilt whenever the mirror is replaced behind its back.
struct OBC1StateRecord {
    uint8 *Ram;         // chip RAM: RegisterMirror + 0x6000
    uint16 Base;        // 0x1C00 or 0x1800, from $7FF5 bit 0
    uint16 Index;       // sprite index, $7FF6 & 0x7F
    uint8 Shift;        // ($7FF6 & 3) * 2, the sprite's bit pair in the high table
};
extern OBC1StateRecord OBC1State;

// $7FF0-$7FF3 reach the selected sprite's four bytes, $7FF4 its high-table
// byte; every other address is chip RAM (offset address & 0x1FFF).
uint8 OBC1Read(uint32 address);
// Registers as above, $7FF5 selects the table base, $7FF6 the sprite; every
// write is also stored at RAM offset address & 0x1FFF.
void OBC1Write(uint8 value, uint32 address);
// Host pointers standing for bus offset 0 of the window's bank, for DMA
// (the register mirror) and HDMA (the chip RAM's bank view, also the mirror).
uint8 *OBC1BasePointer(uint32 address);
uint8 *OBC1RamPointer(uint32 address);
// Chip RAM = RegisterMirror + 0x6000; base, index and shift from $7FF5/$7FF6.
void OBC1Reset();
// After a snapshot has restored the register mirror: base, index and shift
// are derived again from the restored bytes.
void OBC1PostLoad();
