// C4: a maths and graphics co-processor whose 8 KB RAM is the window at
// $6000-$7FFF (block kind 7). The game writes parameters into the RAM and a
// command byte to $7F4F; the results are in the RAM when the write returns.
#pragma once
#include "port.h"

// C4 RAM at (address & 0xFFFF) - 0x6000; $7F5E reads 0.
uint8 C4Read(uint32 address);
// Stores the byte, then runs the ROM-to-RAM copy ($7F47) or a command ($7F4F).
void C4Write(uint8 value, uint32 address);
// Zeroes the 8 KB C4 RAM.
void C4ClearRam();
