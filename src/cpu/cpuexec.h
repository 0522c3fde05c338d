// The frame loop and line events, the IRQ source bookkeeping, the console
// reset and the CPU I/O page ($4000-$5FFF of the system banks).
//
// CpuState, the LineEvent kinds, the IRQ source bits and the Flags bits are in
// cpu.h; this header holds the entry points that run them.
#pragma once
#include "port.h"
#include "cpu.h"
#include "memmap.h"

// ---------------------------------------------------------------------------
// Frame loop
// ---------------------------------------------------------------------------

// Runs the console to the end of one video frame, then calls SyncSpeed.
void RunFrame();

// Handles CpuState.NextEventKind at CpuState.NextEvent and plans the next
// event. Called by RunFrame and by DMA when a transfer passes NextEvent.
void ProcessLineEvent();

// Raise or drop IRQ source bits (IRQ_SOURCE_*). Raising releases WAI.
void SetIrqSource(uint8 bits);
void ClearIrqSource(uint8 bits);

// Lines per frame of the current region (per-game values included).
uint32 LinesPerFrame();

// A register byte of the mirror (bus addresses $0000-$7FFF).
TAMRIKOV_INLINE uint8 &RegisterByte(uint32 address) { return Memory.RegisterMirror[address & 0x7FFF]; }

// ---------------------------------------------------------------------------
// Console reset
// ---------------------------------------------------------------------------

// Power-on reset (work RAM refilled with RAMInitialValue) and the reset
// button (work RAM kept). Every present chip is reset in a fixed order.
void ResetConsole();
void SoftResetConsole();
// Main-processor reset: vector at $00FFFC, emulation mode, line 0, cycle 0.
void ResetCpu();
// Portable SuperFX core reset (line budget, then the core's own reset).
void ResetSuperFX();

// ---------------------------------------------------------------------------
// CPU I/O registers and the H/V timer
// ---------------------------------------------------------------------------

// Handlers of block kind 1; the address is the 16-bit offset within the bank.
void WriteCpuRegister(uint8 value, uint16 address);
uint8 ReadCpuRegister(uint16 address);

// Turns PPU.HIrqPosition into PPU.HTimerCycle and re-plans the next event.
void UpdateHTimerPosition();

// Host side of the portable SuperFX core's per-line run.
void RunSuperFXForLine();

// Instructions per line for the portable SuperFX core (set by ResetSuperFX),
// and the mark that it already ran on this line (cleared at each line end).
extern uint32 SuperFXLineBudget;
extern uint8 SuperFXRanThisLine;

// CMemory::Init, the frame buffers and pixel format, InitRenderer,
// AllocateSoundMemory and InitSound, in that order; false when any fails.
bool StartCore();
void ShutdownCore();
