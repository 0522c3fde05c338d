// DSP-family window. The four chips' command engines are not emulated yet:
// each answers with the bus value and accepts every write, so the window is
// routed and the per-game selection of a variant works.
#include "dspchip.h"

#include "memmap.h"

DspReadFn DSPReadHandler = DSP1Read;
DspWriteFn DSPWriteHandler = DSP1Write;

namespace {

struct Dsp3StateRecord {
    uint16 DataRegister;
    uint16 Status;
    uint8 AtCommandDecoder;
};
Dsp3StateRecord Dsp3State;

struct DspFamilyStateRecord {
    uint8 Dsp1Command;      // command in progress, 0 = waiting for one
    uint8 Dsp1ParametersLeft;
    uint8 Dsp4Waiting;
};
DspFamilyStateRecord DspFamilyState;

} // namespace

uint8 DSPRead(uint32 address)
{
    return DSPReadHandler ? DSPReadHandler((uint16)address) : OpenBus;
}

void DSPWrite(uint8 value, uint32 address)
{
    if (DSPWriteHandler)
        DSPWriteHandler(value, (uint16)address);
}

uint8 DSP1Read(uint16) { return OpenBus; }
void DSP1Write(uint8, uint16) {}
uint8 DSP2Read(uint16) { return OpenBus; }
void DSP2Write(uint8, uint16) {}

// The data register's low byte, or its status in the upper half of the window.
uint8 DSP3Read(uint16 address)
{
    return (address & 0xC000) == 0xC000 ? (uint8)Dsp3State.Status : (uint8)Dsp3State.DataRegister;
}
void DSP3Write(uint8, uint16) {}
uint8 DSP4Read(uint16) { return OpenBus; }
void DSP4Write(uint8, uint16) {}

void DSP3Reset()
{
    Dsp3State.DataRegister = 0x0080;
    Dsp3State.Status = 0x0084;
    Dsp3State.AtCommandDecoder = 1;
}

void DSPReset()
{
    DspFamilyState = DspFamilyStateRecord{};
}
