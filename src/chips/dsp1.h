// DSP-1: the command record (shared with the DSP-2), its tables and the
// fixed-point primitives the commands are built from.
#pragma once
#include "port.h"

constexpr uint32 DSP_BUFFER_SIZE = 512;

struct DSP1StateRecord {
    uint8 WaitingForCommand;
    uint8 FirstParameter;  // informational: a command byte was just taken
    uint8 Command;
    uint32 ParametersExpected;
    uint32 ParameterIndex;
    uint32 OutputRemaining;  // the DSP-2 keeps its output count here
    uint32 OutputIndex;
    uint8 Parameters[DSP_BUFFER_SIZE];
    uint8 Output[DSP_BUFFER_SIZE];
};
extern DSP1StateRecord DSP1State;

extern const int16 DSP1SinTable[256];
extern const int16 DSP1MulTable[256];
extern const int16 DSP1ZenithLimitTable[16];
extern const uint16 DSP1DataRom[1024];

// The command record back to waiting for a command.
void DSP1ResetProtocol();
// Matrices, projection and command record as at power-on.
void DSP1ResetAll();

int16 DSP1Sin(int16 angle);
int16 DSP1Cos(int16 angle);
void DSP1Inverse(int16 c, int16 e, int16 &ic, int16 &ie);
void DSP1Normalize(int16 m, int16 &c, int16 &e);
void DSP1NormalizeDouble(int32 p, int16 &c, int16 &e);
int16 DSP1Truncate(int16 c, int32 e);
int16 DSP1ShiftRight(int16 c, int32 k);
