// SA-1: the second 65c816, its register window $2200-$23FF and BW-RAM.
#pragma once
#include "port.h"

struct CpuOpTable;

struct SA1StateRecord {
    const CpuOpTable *SA1OpTable;   // null while the SA-1 is not set up
    uint8 SA1Executing;
    uint8 SA1Halted;
    uint32 SA1WaitCounter;
    uint32 SA1IdleLoopPc;
    uint8 *SA1WakeAddress1;         // host addresses; null = none
    uint8 *SA1WakeAddress2;
    uint8 *ReadMap[4096];           // entries as in the main bus maps
    uint8 *WriteMap[4096];
};
extern SA1StateRecord SA1State;

// Type-1 character conversion of DMA to $2118 from banks $40-$4F is on.
extern uint8 SA1CharConversionActive;

uint8 SA1ReadRegister(uint16 address);
void SA1WriteRegister(uint8 value, uint16 address);
// Up to 3 SA-1 instructions while SA1Executing stays set.
void SA1RunSlice();
// $2200-$23FF cleared, $2200 = 0x20, $2220-$2223 = 0-3, $2228 = 0xFF.
void SA1InitRegisters();
// Rebuilds the BW-RAM window and derived state after a snapshot load.
void SA1PostLoad();
uint8 SA1BusReadByte(uint32 address);
void SA1BusWriteByte(uint8 value, uint32 address);
