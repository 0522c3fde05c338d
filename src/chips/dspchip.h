// DSP-1 to DSP-4: the DSP-family window of the bus (block kind 2).
#pragma once
#include "port.h"

typedef uint8 (*DspReadFn)(uint16 address);
typedef void (*DspWriteFn)(uint8 value, uint16 address);

// The installed variant; identification stores DSP1Read/DSP1Write, the
// per-game fixes may store another pair afterwards.
extern DspReadFn DSPReadHandler;
extern DspWriteFn DSPWriteHandler;
// 0 DSP-1, 1 DSP-2, 2 DSP-3, 3 DSP-4: recorded by the per-game fixes, read by no chip.
extern uint8 DSPVariant;

// The bus window: calls the installed routines with the low 16 bits.
uint8 DSPRead(uint32 address);
void DSPWrite(uint8 value, uint32 address);

uint8 DSP1Read(uint16 address);
void DSP1Write(uint8 value, uint16 address);
uint8 DSP2Read(uint16 address);
void DSP2Write(uint8 value, uint16 address);
uint8 DSP3Read(uint16 address);
void DSP3Write(uint8 value, uint16 address);
uint8 DSP4Read(uint16 address);
void DSP4Write(uint8 value, uint16 address);

// DSP-3: data register 0x0080, status 0x0084, next step the command decoder.
void DSP3Reset();
// Console reset: the DSP-1 command record waits for a command and so does
// the DSP-4; matrices, projection and the DSP-2/DSP-3 state are kept.
void DSPReset();
// Cartridge load: every variant as at power-on, so nothing one game left in
// a chip reaches the next.
void DSPInitForCartridge();

// Per-variant lifecycle, called by the window above.
void DSP2ResetAll();
void DSP3ResetAll();
void DSP4ResetAll();
void DSP4WaitForCommand();
