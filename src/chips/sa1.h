// SA-1: the second 65c816, its register window $2200-$23FF, its memory
// controller (ROM and BW-RAM windows), DMA, character conversion, the
// arithmetic unit and the bit reader.
//
// The SA-1 runs up to three instructions after every main-CPU instruction
// while SA1Executing is set and counts no cycles; everything its registers
// start completes inside the register access.
#pragma once
#include <type_traits>

#include "cpu.h"
#include "port.h"

// SA1StateRecord::Flags bits.
enum : uint32 {
    SA1_STOPPED = 0x01,       // STP ran; only SA1Reset moves the SA-1 on
    SA1_IRQ_PENDING = 0x800,  // an IRQ source was raised
};

// SA-1 IRQ sources (SA1StateRecord::IrqSources, the bits of $220A/$220B).
enum : uint8 {
    SA1_IRQ_FROM_MAIN = 0x80,  // $2200 bit 7
    SA1_IRQ_TIMER = 0x40,
    SA1_IRQ_DMA = 0x20,        // DMA or character conversion end
};

// The SA-1's run state besides its register file. Host pointers point into
// the console's buffers; snapshots store the integer fields and rebuild the
// pointers through SA1PostLoad.
struct SA1StateRecord {
    const CpuOpTable *SA1OpTable;  // current width table; null until SA1Reset
    uint8 Carry;                   // 0 or 1
    uint8 Zero;                    // Z is set when this byte is 0
    uint8 Negative;                // N is bit 7 of this byte
    uint8 Overflow;                // 0 or 1
    uint32 ShiftedPB;              // PB << 16
    uint32 ShiftedDB;              // DB << 16
    uint32 Flags;                  // SA1_IRQ_PENDING, SA1_STOPPED
    uint8 SA1Executing;            // the frame loop runs SA-1 slices
    uint8 SpareFlag;               // cleared at reset, never set; kept in snapshots
    uint8 IrqSources;              // SA1_IRQ_* bits
    uint8 WaitingForInterrupt;     // WAI is executing
    uint8 SA1Halted;               // the last $2200 write had bit 5 or 6
    // Fetch: the program counter is PcPtr - PcBase (integer difference: the
    // base may lie before its buffer). PcPtr only reads inside
    // [FetchStart, FetchLimit), one 4 KiB block; at its end the next fetch
    // resolves the block anew through ReadMap.
    uint8 *PcPtr;
    uint8 *PcBase;
    uint8 *FetchStart;
    uint8 *FetchLimit;
    uint8 *BwRamWindow;            // what the SA-1 sees at $6000-$7FFF ($2225)
    uint32 SA1IdleLoopPc;          // SA-1 bus address of its idle loop; 0 = none
    uint32 SA1WaitCounter;         // arrivals at the idle loop since the last wake (0 or 1)
    uint8 *SA1WakeAddress1;        // main-CPU writes here wake the SA-1; null = none
    uint8 *SA1WakeAddress2;
    uint8 *ReadMap[4096];          // entries as in the main bus maps
    uint8 *WriteMap[4096];
    int16 MathOperand1;            // $2251-$2252
    int16 MathOperand2;            // $2253-$2254
    uint32 MathMode;               // 0 multiply, 1 divide, 2/3 cumulative sum
    int64 MathSum;                 // bits 0-39 read at $2306-$230A
    uint8 MathOverflow;            // a cumulative sum reached bits 32-55
    uint8 BitmapFormat;            // 2 or 4 bits per pixel of the bitmap views ($223F bit 7); 0 reads as 4
    uint8 CharDmaState;            // 1 type-1 conversion started; else the next type-2 row pair 0-7
    uint8 BitPosition;             // bit reader position 0-15
    uint8 CharConversionActive;    // type 1 started and not yet ended ($2231 bit 7)
    uint8 CharStaging[128];        // type-2 conversion: two halves of eight 8-pixel rows
};
static_assert(std::is_trivially_copyable_v<SA1StateRecord>);

extern CpuRegisters SA1Registers;  // same layout as the main processor's
extern SA1StateRecord SA1State;

// Type-1 character conversion of DMA to $2118 from banks $40-$4F is on
// (SA1State.CharConversionActive, named for the DMA code).
extern uint8 &SA1CharConversionActive;

extern const CpuOpTable SA1OpTableM8X8;  // also every opcode in emulation mode
extern const CpuOpTable SA1OpTableM8X16;
extern const CpuOpTable SA1OpTableM16X16;
extern const CpuOpTable SA1OpTableM16X8;

// Register page, from either processor.
uint8 SA1ReadRegister(uint16 address);
void SA1WriteRegister(uint8 value, uint16 address);

// Takes a pending SA-1 IRQ, then up to 3 SA-1 instructions while
// SA1Executing stays set.
void SA1RunSlice();
void SA1EnterIrq();

// $2200-$23FF cleared, $2200 = 0x20, $2220-$2223 = 0-3, $2228 = 0xFF; on an
// SA-1 cartridge the ROM and BW-RAM windows follow those registers again.
void SA1InitRegisters();
// SA-1 processor reset ($2200 bit 5 released).
void SA1Reset();
// Rebuilds the windows, the fetch pointer, the flag bytes and the table
// from the registers after a snapshot load.
void SA1PostLoad();

// Brings P (packed flags) and PC up to date before a snapshot is written.
void SA1PreSave();
// Takes the flag bytes out of P, clears 8-bit index high bytes and selects
// the table (reset and snapshot load).
void SA1UnpackFlags();

// Memory controller.
void SA1MapRomBlock(uint32 window, uint8 value);  // $2220-$2223
void SA1SetBwramWindow(uint8 value);              // $2225

// The SA-1's bus over its own maps (24-bit addresses).
uint8 SA1BusReadByte(uint32 address);
uint16 SA1BusReadWord(uint32 address);
void SA1BusWriteByte(uint8 value, uint32 address);
void SA1BusWriteWord(uint16 value, uint32 address);
// Fetch pointer at a bus address: SA1SetPC for jumps, SA1LocatePC for reset
// and snapshot load (they differ in the bases of the register kinds).
void SA1SetPC(uint32 address);
void SA1LocatePC(uint32 address);
// Program counter within PB.
uint16 SA1CurrentPc();

// The bit reader's view of the bus.
uint8 SA1GetByte(uint32 address);
uint16 SA1GetWord(uint32 address);

// Work the registers start (they complete at once).
void SA1RunDma();
void SA1CharConversion2Step();
void SA1MathStep();
void SA1ReadBits(bool advance, bool fixed);
