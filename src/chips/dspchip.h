// DSP-1 to DSP-4: the DSP-family window of the bus (block kind 2).
#pragma once
#include "port.h"

typedef uint8 (*DspReadFn)(uint16 address);
typedef void (*DspWriteFn)(uint8 value, uint16 address);

// The installed variant; identification stores DSP1Read/DSP1Write, the
// per-game fixes may store another pair afterwards.
extern DspReadFn DSPReadHandler;
extern DspWriteFn DSPWriteHandler;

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
// DSP-1 command state and the DSP-4 waiting flag.
void DSPReset();
