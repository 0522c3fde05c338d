// C4: RAM and register window at $6000-$7FFF (block kind 7).
#pragma once
#include "port.h"

// C4 RAM at (address & 0xFFFF) - 0x6000; $7F5E reads 0.
uint8 C4Read(uint32 address);
// C4 RAM and register write; commands run inside it.
void C4Write(uint8 value, uint32 address);
// Zeroes the 8 KB C4 RAM.
void C4ClearRam();
