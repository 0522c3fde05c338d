// SA-1: register window, BW-RAM selection and the bus over its own maps.
// The SA-1 processor itself is not emulated yet: it never executes, and
// its registers read as open bus.
#include "sa1.h"

#include <cstring>

#include "memmap.h"

SA1StateRecord SA1State;
uint8 SA1CharConversionActive;

namespace {

void SelectBwRam()
{
    Memory.BwRam = Memory.SaveRam + (Memory.RegisterMirror[0x2224] & 7) * 0x2000;
}

} // namespace

uint8 SA1ReadRegister(uint16) { return OpenBus; }

void SA1WriteRegister(uint8 value, uint16 address)
{
    Memory.RegisterMirror[address & 0x7FFF] = value;
    if (address == 0x2224)
        SelectBwRam();
}

void SA1RunSlice()
{
    SA1State.SA1Executing = 0;
}

void SA1InitRegisters()
{
    uint8 *m = Memory.RegisterMirror;
    if (m) {
        memset(m + 0x2200, 0, 0x200);
        m[0x2200] = 0x20;
        for (int i = 0; i < 4; i++)
            m[0x2220 + i] = (uint8)i;
        m[0x2228] = 0xFF;
    }
    SA1CharConversionActive = 0;
    SA1State.SA1OpTable = nullptr;
    SA1State.SA1Executing = 0;
    SA1State.SA1Halted = 0;
    SA1State.SA1WaitCounter = 0;
}

void SA1PostLoad()
{
    if (Memory.RegisterMirror && Memory.SaveRam)
        SelectBwRam();
}

uint8 SA1BusReadByte(uint32 address)
{
    const uint8 *entry = SA1State.ReadMap[(address >> 12) & 0xFFF];
    if (entry && !MapIsKind(entry))
        return *MapHostAddress(entry, address);
    return OpenBus;
}

void SA1BusWriteByte(uint8 value, uint32 address)
{
    uint8 *entry = SA1State.WriteMap[(address >> 12) & 0xFFF];
    if (entry && !MapIsKind(entry))
        *MapHostAddress(entry, address) = value;
}
