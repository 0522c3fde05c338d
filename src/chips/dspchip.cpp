// The DSP-family window of the bus (block kind 2) and the variant selection.
// The four chips run instantly: a command's results are ready when its last
// parameter byte is written. None of them is kept in snapshots.
#include "dspchip.h"

#include "dsp1.h"

DspReadFn DSPReadHandler = DSP1Read;
DspWriteFn DSPWriteHandler = DSP1Write;
uint8 DSPVariant = 0;

uint8 DSPRead(uint32 address) { return DSPReadHandler((uint16)address); }

void DSPWrite(uint8 value, uint32 address) { DSPWriteHandler(value, (uint16)address); }

void DSPReset()
{
    DSP1ResetProtocol();
    DSP4WaitForCommand();
}

void DSPInitForCartridge()
{
    DSP1ResetAll();
    DSP2ResetAll();
    DSP3ResetAll();
    DSP4ResetAll();
}
