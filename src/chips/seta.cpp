// Seta ST-010, ST-011 and ST-018 windows. The chips' programs are not
// emulated yet: reads give the bus value, writes are accepted.
#include "seta.h"

#include <cstdio>

#include "memmap.h"

SetaReadFn SetaReadHandler = ST010Read;
SetaWriteFn SetaWriteHandler = ST010Write;

uint8 SetaRead(uint32 address) { return SetaReadHandler ? SetaReadHandler(address) : OpenBus; }

void SetaWrite(uint8 value, uint32 address)
{
    if (SetaWriteHandler)
        SetaWriteHandler(value, address);
}

uint8 ST010Read(uint32) { return OpenBus; }
void ST010Write(uint8, uint32) {}
uint8 ST011Read(uint32) { return OpenBus; }
void ST011Write(uint8, uint32) {}
uint8 ST018Read(uint32) { return OpenBus; }

void ST018Write(uint8 value, uint32 address)
{
    printf("ST018 W: %06X %02X\n", (unsigned)(address & 0xFFFFFF), (unsigned)value);
}
